/*
 * Measures where a truck's hitch stands against the trailer's kingpin, shows that on the shared
 * parking gauge, and joins the rig to the trailer. approach() supplies the numbers for both the
 * gauge and the decision to couple. collision_manager calls couple() first, which stores the rig,
 * and deliver() after the pause, which releases it. Setting rig_ also ends the gauge display,
 * since onUpdate tests coupled().
 */
#include "game/objectives/trailer_delivery.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "game/level/GameManager.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/presets.h"
#include "packages/vehicle/vehicle_look.h"

namespace {

eng::Vec3 flat(eng::Vec3 v) {
  return {v.x, 0, v.z};
}

// A vector pointing almost straight up or down has no usable ground direction, so +z stands in and
// a zero length is not normalised.
eng::Vec3 flatUnit(eng::Vec3 v) {
  const eng::Vec3 f = flat(v);
  return f.length() > 1e-4f ? f.normalized() : eng::Vec3{0, 0, 1};
}

}  // namespace

bool trailer_delivery::Approach::atKingpin() const {
  return along <= kHitchReach && along >= -kHitchBehind && std::fabs(lateral) <= kHitchLateral;
}

float trailer_delivery::Approach::fill() const {
  if (ready()) return 0.95f;
  // How far the hitch is from where it may couple, over the distance the gauge shows from, and
  // the heading beyond the limit over 45 degrees.
  const float off = std::hypot(std::max({0.0f, along - kHitchReach, -kHitchBehind - along}),
                               std::max(0.0f, std::fabs(lateral) - kHitchLateral));
  // With the heading within limits, a hitch 15 m ahead on the centre line is 12.5 m off, giving
  // 0.5; a heading error of 42.5 degrees halves that to 0.25.
  const float near = std::clamp(1 - off / kNear, 0.0f, 1.0f);
  const float straight = std::clamp(1 - (headingError - kHeading) / 45, 0.0f, 1.0f);
  // Capped at 0.9, so a lined-up truck that is not reversing still reads below the 0.95 of a ready
  // one.
  return std::min(near * straight, 0.9f);
}

trailer_delivery* trailer_delivery::of(const eng::GameObject& point) {
  // Starts at the parent, so a component on the point itself is not found; the nearest ancestor
  // wins.
  for (const eng::GameObject* o = point.parent(); o; o = o->parent())
    if (auto* delivery = o->getComponent<trailer_delivery>()) return delivery;
  return nullptr;
}

eng::Vec3 trailer_delivery::kingpin() const {
  const auto* joint = gameObject().getComponent<eng::Joint>();
  return gameObject().transformPoint(joint ? joint->anchor : vehicle::trailerKingpin());
}

eng::Vec3 trailer_delivery::heading() const {
  return flatUnit(gameObject().forward());
}

eng::Vec3 trailer_delivery::hitchOf(const eng::GameObject& truck) {
  const auto* car = truck.getComponent<vehicle::CarController>();
  if (car && car->model == "cargo tractor")
    return truck.transformPoint(vehicle::tractorFifthWheel());
  float back = 0;
  bool any = false;
  for (const eng::BoxCollider* box : truck.getComponents<eng::BoxCollider>()) {
    if (box->isTrigger || !box->enabled()) continue;
    const float z = box->center.z - box->size.z / 2;
    // The first box sets the value, so boxes lying wholly ahead of the origin are not compared
    // with 0. Backs at -2.5 and -3.5 give -3.5; with no solid box the hitch is the truck's origin.
    back = any ? std::min(back, z) : z;
    any = true;
  }
  return truck.transformPoint({0, 0, back});
}

trailer_delivery::Approach trailer_delivery::approach(const eng::GameObject& truck) const {
  Approach a;
  const eng::Vec3 axis = heading();
  const eng::Vec3 right = eng::cross(eng::Vec3::up(), axis);
  const eng::Vec3 d = flat(hitchOf(truck) - kingpin());
  a.along = eng::dot(d, axis);
  a.lateral = eng::dot(d, right);
  const eng::Vec3 f = flatUnit(truck.forward());
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
  a.headingError = std::acos(std::clamp(eng::dot(f, axis), -1.0f, 1.0f)) * eng::kRadToDeg;
  // Without a body the speed stays 0, which does not count as reversing, so ready() is false.
  if (const auto* body = truck.getComponent<eng::RigidBody>())
    a.speed = eng::dot(flat(body->velocity()), f);
  return a;
}

void trailer_delivery::onUpdate() {
  GameManager* gm = GameManager::instance.get();
  eng::Image* gauge = gm ? gm->ParkingImage.get() : nullptr;
  eng::GameObject* truck = coupled() ? nullptr : world().findWithTag("Player");
  const bool near = truck && gameObject().activeInHierarchy() &&
                    eng::distance(flat(truck->position()), flat(kingpin())) <= kNear;
  // The flag limits hiding to a gauge this trailer turned on, because parking bays use the same
  // image.
  if (!near) {
    // Coupled, or driven away: the gauge this trailer brought up goes again.
    if (gaugeShown_ && gauge) gauge->gameObject().setActive(false);
    gaugeShown_ = false;
    hint_.clear();
    return;
  }
  const Approach a = approach(*truck);
  hint_ = "Reverse onto the trailer";
  if (!gauge) return;
  gaugeShown_ = true;
  gauge->gameObject().setActive(true);
  gauge->fillAmount = a.fill();
}

void trailer_delivery::couple(eng::GameObject& rig) {
  auto* joint = gameObject().getComponent<eng::Joint>();
  auto* body = rig.getComponent<eng::RigidBody>();
  if (!joint) throw eng::MissingReference("the trailer has no Joint");
  if (!body) throw eng::MissingReference("the rig has no RigidBody");
  // Level, heading as the trailer does, its fifth wheel where the kingpin is.
  const eng::Quat level = eng::Quat::lookRotation(heading());
  // Subtracting the rotated offset puts the fifth wheel on the kingpin: heading +z with an offset
  // of, say, (0, 1, -2), a kingpin at (10, 1, 5) puts the rig at (10, 0, 7).
  rig.setPositionAndRotation(kingpin() - level * vehicle::tractorFifthWheel(), level);
  body->setVelocity(eng::Vec3::zero());
  joint->connect(*body, vehicle::tractorFifthWheel());
  // The trailer's lamps show the tractor's brakes and indicators.
  if (auto* look = gameObject().getComponent<vehicle::VehicleLook>()) look->follow = &rig;
  // Set last, so coupled() turns true once the joint is connected.
  rig_ = &rig;
}

void trailer_delivery::deliver() {
  eng::GameObject* rig = rig_.get();
  if (!rig) return;
  // Ends the kinematic hold that coupleTrailer set for the pause.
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
