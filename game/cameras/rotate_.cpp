#include "game/cameras/rotate_.h"

#include "game/objectives/player_body.h"
#include "packages/vehicle/follow_camera.h"

void rotate_::onEnable() {
  if (auto* follow = gameObject().getComponent<vehicle::FollowCamera>()) follow->setEnabled(false);
  target = world().findWithTag("Player");
  setPlayerKinematic(true);
}

void rotate_::onUpdate() {
  gameObject().rotateAround(target->position(), eng::Vec3::up(),
                            factor_ * world().time().deltaTime());
}

void rotate_::onDisable() {
  // The vehicle may be gone by now (a vehicle swap, a scene unload): the camera still goes back
  // to the follow camera.
  if (auto* t = target.get())
    if (auto* rb = t->getComponent<eng::RigidBody>()) rb->setKinematic(false);
  if (auto* follow = gameObject().getComponent<vehicle::FollowCamera>()) follow->setEnabled(true);
}

ENG_COMPONENT(rotate_) {
  t.field("target", &rotate_::target);
  t.field("factor_", &rotate_::factor_);
  t.check([](const rotate_& r, eng::CheckReport& report) {
    if (!r.gameObject().getComponent<vehicle::FollowCamera>())
      report.fail("target", "rotate_ needs a FollowCamera on its own object");
  });
}
