// A cargo level's trailer couples only when the truck backs onto it: arriving at the kingpin
// reversing, its hitch near the kingpin and lined up with the trailer. Driving into the coupling
// point nose first, backing in at an angle or beside it, or standing in it does nothing. Over
// real physics: an oil tanker (its hitch is its back) and the cargo trailer on its landing legs.
#include <gtest/gtest.h>

#include <cmath>

#include "driving_level.h"
#include "engine/physics/joint.h"
#include "game/objectives/trailer_delivery.h"

using test::DrivingLevel;

namespace {

// The trailer stands at the origin heading +z (its kingpin 4.5 m ahead of its middle, its nose
// 6 m), the coupling point's marker in front of its nose; the truck ("truck1", the player's)
// is placed by each case, and the coupled rig's tractor waits out of sight.
struct CouplingLevel : DrivingLevel {
  eng::GameObject* trailer = nullptr;
  trailer_delivery* delivery = nullptr;
  eng::GameObject* point = nullptr;
  eng::GameObject* truck = nullptr;
  vehicle::CarController* drive = nullptr;
  eng::GameObject* tractor = nullptr;

  CouplingLevel() {
    start();
    bus->setActive(false);  // the truck is the player's vehicle here
    auto& pulled = vehicle::buildVehicle(w, "trailer", *vehicle::findModel("cargo trailer"),
                                         {0, 0.6f, 0}, root);
    pulled.controllable = false;
    trailer = &pulled.gameObject();
    // Its landing legs hold its nose up, as the level's trailers stand.
    auto& legs = trailer->addComponent<eng::BoxCollider>();
    legs.size = {2.1f, 1.35f, 0.4f};
    legs.center = {0, 0.425f, vehicle::trailerKingpin().z - 1.3f};
    trailer->addComponent<eng::Joint>().anchor = vehicle::trailerKingpin();
    delivery = &trailer->addComponent<trailer_delivery>();
    delivery->endPoint = obj("End Point", false);
    point = obj("Coupling point", false, trailer).get();
    point->setTag("connecter");
    point->setLocalPosition({0, -0.5f, vehicle::trailerKingpin().z + 2.5f});
    point->setLocalScale({3.4f, 0.2f, 4});
    auto& box = point->addComponent<eng::BoxCollider>();
    box.isTrigger = true;
    box.size = {1, 20, 1};
    point->addComponent<eng::Renderer>();
    point->setActive(true);

    auto& cab = vehicle::buildVehicle(w, "Cargo rig", *vehicle::findModel("cargo tractor"),
                                      {0, 0.6f, 60}, root);
    cab.controllable = false;
    tractor = &cab.gameObject();
    tractor->setActive(false);
    tractor->getComponent<eng::RigidBody>()->isKinematic = true;
  }

  // Puts the truck with its hitch `ahead` metres in front of the kingpin along the trailer's
  // axis and `aside` metres to its right, turned `yaw` degrees from the trailer's heading, and
  // lets it settle.
  void placeTruck(float ahead, float aside, float yaw) {
    drive = &vehicle::buildVehicle(w, "truck1", *vehicle::findModel("oil tanker"), {}, root);
    drive->controllable = false;
    truck = &drive->gameObject();
    truck->setActive(false);
    truck->setTag("Player");
    auto& rules = truck->addComponent<collision_manager>();
    rules.rccCanvas = gm->rccCanvas;
    rules.trailer = tractor;
    rules.onlyTruck = truck;
    const float r = yaw * eng::kDegToRad;
    const eng::Vec3 forward{std::sin(r), 0, std::cos(r)};
    const float back = -trailer_delivery::hitchOf(*truck).z;  // the hitch behind the origin
    const eng::Vec3 hitch = delivery->kingpin() + eng::Vec3{aside, 0, ahead};
    truck->setPosition(eng::Vec3{hitch.x, 0.6f, hitch.z} + forward * back);
    truck->setEulerAngles({0, yaw, 0});
    truck->setActive(true);
    run(1);
  }
  // Holds the pedal (negative: the brake, then at a standstill reverse) for `seconds`; returns
  // the nearest the truck's end facing the trailer (its front when `noseFirst`, else its hitch)
  // came to the middle of the trailer's nose.
  float hold(float throttle, double seconds, bool noseFirst = false) {
    drive->setThrottle(throttle);
    float nearest = 1e9f;
    const eng::Vec3 nose = delivery->kingpin() + delivery->heading() * 1.5f;
    for (long i = 0; i < std::lround(seconds / kFrame); ++i) {
      w.tick(kFrame);
      if (!truck->activeInHierarchy()) break;
      const eng::Vec3 end =
          noseFirst ? truck->transformPoint({0, 0, 6}) : trailer_delivery::hitchOf(*truck);
      nearest = std::min(nearest, std::hypot(end.x - nose.x, end.z - nose.z));
    }
    drive->setThrottle(0);
    return nearest;
  }
  bool coupled() const { return delivery->coupled(); }
};

}  // namespace

TEST(TrailerCoupling, ReversingLinedUpOntoTheKingpinCouplesAndHandsTheRigOver) {
  CouplingLevel l;
  l.placeTruck(8, 0, 0);
  // Standing ahead of the trailer, facing away from it: the gauge and its hint come up.
  EXPECT_FALSE(l.coupled());
  EXPECT_TRUE(l.gm->ParkingImage->gameObject().activeSelf());
  EXPECT_EQ(l.delivery->hint(), "Reverse onto the trailer");
  const float before = l.gm->ParkingImage->fillAmount;
  EXPECT_GT(before, 0.5f);
  EXPECT_LT(before, 1.0f);
  l.drive->setThrottle(-1);
  double t0 = -1;
  for (int i = 0; i < 60 * 8 && t0 < 0; ++i) {
    l.w.tick(DrivingLevel::kFrame);
    if (l.coupled()) t0 = l.now();
  }
  ASSERT_GE(t0, 0) << "never coupled";
  l.drive->setThrottle(0);
  // The coupling point's steps: the marker off, the truck put away, the rig on the kingpin,
  // confetti; the pause's end hands the drive to the rig and shows the end point.
  EXPECT_FALSE(l.point->getComponent<eng::Renderer>()->enabled());
  EXPECT_FALSE(l.truck->activeSelf());
  EXPECT_TRUE(l.tractor->activeSelf());
  EXPECT_TRUE(l.gm->confetti_part->activeSelf());
  const eng::Vec3 fifth = l.tractor->transformPoint(vehicle::tractorFifthWheel());
  EXPECT_LT(eng::distance(fifth, l.delivery->kingpin()), 0.2f);
  l.run(0.2);
  EXPECT_TRUE(l.delivery->hint().empty());
  EXPECT_FALSE(l.gm->ParkingImage->gameObject().activeSelf());
  l.runTo(t0 + 2.1);
  EXPECT_EQ(l.count("ddw"), 1);
  EXPECT_FALSE(l.tractor->getComponent<eng::RigidBody>()->isKinematic);
  EXPECT_TRUE(l.delivery->endPoint->activeSelf());
  EXPECT_EQ(l.count("show win panel"), 0);  // the end point completes, not the coupling
}

TEST(TrailerCoupling, NoseFirstAtAnAngleBesideItOrStandingStillDoesNotCouple) {
  const struct {
    const char* what;
    float ahead, aside, yaw;  // where the truck's hitch starts, and its heading off the trailer's
    float throttle;           // held for five seconds (negative: reverse)
  } cases[] = {
      // Facing the trailer, the truck's front is its far end: its hitch starts 20 m out.
      {"driving forwards into the coupling point", 20, 0, 180, 0.5f},
      {"reversing at 30 degrees across the kingpin", 7, 2.5f, 30, -1},
      {"reversing 1.5 m beside the kingpin", 7, 1.5f, 0, -1},
      {"standing lined up with its hitch at the kingpin", 2, 0, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    CouplingLevel l;
    l.placeTruck(k.ahead, k.aside, k.yaw);
    const float nearest = l.hold(k.throttle, 5, k.yaw == 180);
    EXPECT_FALSE(l.coupled());
    EXPECT_TRUE(l.truck->activeSelf());
    EXPECT_FALSE(l.tractor->activeSelf());
    EXPECT_TRUE(l.point->getComponent<eng::Renderer>()->enabled());
    EXPECT_EQ(l.delivery->hint(), "Reverse onto the trailer");
    EXPECT_LT(nearest, 2.0f) << "it never got to the trailer";
  }
}

// The rule itself, on a truck placed by hand (no physics: it stands still).
TEST(TrailerCoupling, TheApproachMeasuresTheHitchAgainstTheKingpin) {
  CouplingLevel l;
  l.placeTruck(3, 0.5f, 10);
  const trailer_delivery::Approach a = l.delivery->approach(*l.truck);
  EXPECT_NEAR(a.along, 3, 0.3f);
  EXPECT_NEAR(a.lateral, 0.5f, 0.3f);
  EXPECT_NEAR(a.headingError, 10, 1);
  trailer_delivery::Approach r = a;
  const struct {
    float along, lateral, heading, speed;
    bool ready;
  } cases[] = {
      {2.4f, 0, 0, -1, true},   {2.6f, 0, 0, -1, false}, {-0.9f, 0, 0, -1, true},
      {-1.1f, 0, 0, -1, false}, {1, 0.7f, 0, -1, true},  {1, -0.8f, 0, -1, false},
      {1, 0, 19, -1, true},     {1, 0, 21, -1, false},   {1, 0, 0, -0.25f, true},
      {1, 0, 0, -0.1f, false},  {1, 0, 0, 1, false},
  };
  for (const auto& k : cases) {
    r.along = k.along, r.lateral = k.lateral, r.headingError = k.heading, r.speed = k.speed;
    EXPECT_EQ(r.ready(), k.ready) << k.along << " " << k.lateral << " " << k.heading << " "
                                  << k.speed;
    EXPECT_LT(r.fill(), 1.0f);
  }
}
