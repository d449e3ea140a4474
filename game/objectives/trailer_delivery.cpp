/*
 * couple places the rig and joins it to the trailer, then deliver releases it and shows the end
 * point. rig_ links the two steps, and deliver does nothing until couple has set it.
 */
#include "game/objectives/trailer_delivery.h"

#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/presets.h"
#include "packages/vehicle/vehicle_look.h"

void trailer_delivery::couple(eng::GameObject& rig) {
  auto* joint = gameObject().getComponent<eng::Joint>();
  auto* body = rig.getComponent<eng::RigidBody>();
  // Both parts are tested before anything moves, so a failed coupling leaves the rig where it was.
  if (!joint) throw eng::MissingReference("the trailer has no Joint");
  if (!body) throw eng::MissingReference("the rig has no RigidBody");
  // Level, heading as the trailer does, its fifth wheel where the kingpin is.
  const eng::Vec3 f = gameObject().forward();
  // Only the ground part of the trailer's forward is used, so a pitched trailer does not tilt the
  // rig.
  const eng::Quat heading = eng::Quat::lookRotation(eng::Vec3{f.x, 0, f.z}.normalized());
  const eng::Vec3 kingpin = gameObject().position() + gameObject().rotation() * joint->anchor;
  // Solves position + heading * fifth wheel = kingpin. For an unturned rig with the kingpin at (0,
  // 1, 10) and an offset of (0, 1, -2), the rig goes to (0, 0, 12).
  rig.setPositionAndRotation(kingpin - heading * vehicle::tractorFifthWheel(), heading);
  body->setVelocity(eng::Vec3::zero());
  joint->connect(*body, vehicle::tractorFifthWheel());
  // The trailer's lamps show the tractor's brakes and indicators.
  if (auto* look = gameObject().getComponent<vehicle::VehicleLook>()) look->follow = &rig;
  rig_ = &rig;
}

void trailer_delivery::deliver() {
  eng::GameObject* rig = rig_.get();
  if (!rig) return;
  if (auto* body = rig->getComponent<eng::RigidBody>()) body->setKinematic(false);
  if (auto* end = endPoint.get()) end->setActive(true);
}

ENG_COMPONENT(trailer_delivery) {
  t.field("endPoint", &trailer_delivery::endPoint);
  t.op("deliver", &trailer_delivery::deliver);
  t.check([](const trailer_delivery& d, eng::CheckReport& r) {
    r.require("endPoint", static_cast<bool>(d.endPoint));
    if (!d.gameObject().getComponent<eng::Joint>())
      r.fail("", "a trailer needs a Joint to couple with");
  });
}
