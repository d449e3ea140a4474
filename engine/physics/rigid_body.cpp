/*
 * Forwards velocity, force and sleep calls to the Bullet body while state_ is set. Velocities set
 * before the body joins wait in the pending fields, while forces and impulses given then are
 * dropped. Calls that change motion skip kinematic bodies and wake the others, since Bullet does
 * not move a sleeping body. The lifecycle hooks leave joining and leaving the simulation to the
 * detail functions.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"

namespace eng {

using physics::fromBullet;
using physics::toBullet;

void RigidBody::setKinematic(bool kinematic) {
  // Written first, as bodySettingsChanged is given only the component and no new value.
  isKinematic = kinematic;
  detail::bodySettingsChanged(*this);
}

Vec3 RigidBody::velocity() const {
  return state_ ? fromBullet(state_->rb->getLinearVelocity()) : pendingVelocity_;
}

void RigidBody::setVelocity(Vec3 v) {
  if (!state_) {
    pendingVelocity_ = v;
    return;
  }
  // Tests the joined body's own flag, not isKinematic, which other code can write without calling
  // setKinematic.
  if (state_->kinematic) return;
  state_->rb->setLinearVelocity(toBullet(v));
  state_->rb->activate();
}

Vec3 RigidBody::angularVelocity() const {
  return state_ ? fromBullet(state_->rb->getAngularVelocity()) : pendingAngularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
  if (!state_) {
    pendingAngularVelocity_ = w;
    return;
  }
  if (state_->kinematic) return;
  state_->rb->setAngularVelocity(toBullet(w));
  state_->rb->activate();
}

void RigidBody::addForce(Vec3 force) {
  if (!state_ || state_->kinematic) return;
  state_->rb->applyCentralForce(toBullet(force));
  state_->rb->activate();
}

void RigidBody::addImpulse(Vec3 impulse) {
  if (!state_ || state_->kinematic) return;
  state_->rb->applyCentralImpulse(toBullet(impulse));
  state_->rb->activate();
}

bool RigidBody::isSleeping() const {
  // Kinematic bodies and those outside the simulation count as awake.
  return state_ && !state_->kinematic && !state_->rb->isActive();
}

void RigidBody::wakeUp() {
  // Passing true forces activation, so kinematic bodies wake too; plain activate() skips them.
  if (state_) state_->rb->activate(true);
}

void RigidBody::onEnable() {
  detail::bodyEnabled(*this);
}
void RigidBody::onDisable() {
  detail::bodyDisabled(*this);
}
void RigidBody::onDestroy() {
  detail::bodyDisabled(*this);
}

ENG_COMPONENT(RigidBody) {
  t.field("mass", &RigidBody::mass);
  t.field("isKinematic", &RigidBody::isKinematic);
  t.field("useGravity", &RigidBody::useGravity);
  t.field("drag", &RigidBody::drag);
  t.field("angularDrag", &RigidBody::angularDrag);
  t.op("setKinematic", &RigidBody::setKinematic);
  t.op("wakeUp", &RigidBody::wakeUp);
  t.check([](const RigidBody& b, CheckReport& r) {
    // Written as !(mass > 0) so that a NaN mass fails along with zero and negative ones.
    if (!b.isKinematic && !(b.mass > 0))
      r.fail("mass", "must be greater than 0 (or the body kinematic)");
    if (b.drag < 0 || b.drag > 1) r.fail("drag", "must be between 0 and 1");
    if (b.angularDrag < 0 || b.angularDrag > 1) r.fail("angularDrag", "must be between 0 and 1");
    if (!b.gameObject().getComponentInChildren<Collider>(true))
      r.warn("", "has no collider on its object or below it: nothing can touch it");
  });
}

}  // namespace eng
