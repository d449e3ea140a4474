#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_internal.h"

namespace eng {

RigidBody* Collider::attachedRigidBody() const {
  return state_ && state_->owner ? state_->owner->body : nullptr;
}

void Collider::refresh() {
  detail::colliderRefresh(*this);
}
void Collider::onEnable() {
  detail::colliderEnabled(*this);
}
void Collider::onDisable() {
  detail::colliderDisabled(*this);
}
void Collider::onDestroy() {
  detail::colliderDisabled(*this);
}

GameObject& Collision::gameObject() const {
  return collider->gameObject();
}

ENG_COMPONENT(Collider) {
  t.field("isTrigger", &Collider::isTrigger);
  t.field("center", &Collider::center);
  t.field("layer", &Collider::layer);
  t.field("friction", &Collider::friction);
  t.field("bounciness", &Collider::bounciness);
  t.op("refresh", &Collider::refresh);
  t.check([](const Collider& c, CheckReport& r) {
    if (c.layer < 0 || c.layer > 31) r.fail("layer", "must be between 0 and 31");
    if (c.friction < 0) r.fail("friction", "must not be negative");
    if (c.bounciness < 0 || c.bounciness > 1) r.fail("bounciness", "must be between 0 and 1");
    if (!c.isTrigger || c.gameObject().getComponentInParent<RigidBody>()) return;
    // A static trigger fires only for colliders that move with a rigid body; with none in the
    // scene, nothing can ever reach it (bodies spawned later from code cannot be seen here).
    if (c.world().findAllOfType<RigidBody>().empty())
      r.warn("isTrigger",
             "no rigid body in the scene can reach this trigger (it needs a rigid body on one side "
             "to fire)");
  });
}

}  // namespace eng
