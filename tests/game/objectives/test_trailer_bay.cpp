// A cargo level's end point is a bay for the trailer delivered to it: the level completes only
// once the trailer stands in the bay (centred, lined up, at a standstill), never with the rig
// alone in it. Over real physics: the rig's tractor pulls the trailer on its kingpin.
#include <gtest/gtest.h>

#include <cmath>

#include "driving_level.h"
#include "engine/physics/joint.h"
#include "game/objectives/end_point.h"
#include "game/objectives/trailer_delivery.h"

using test::DrivingLevel;

namespace {

// A drive-through bay 16 m long and 4 m wide along +z, 40 m ahead, for the trailer that waits
// at the start with the tractor coupled in front of it (both heading +z).
struct BayLevel : DrivingLevel {
  static constexpr float kBayZ = 40;
  eng::GameObject* bay = nullptr;
  end_point* end = nullptr;
  eng::GameObject* tractor = nullptr;
  eng::GameObject* trailer = nullptr;
  vehicle::CarController* drive = nullptr;

  BayLevel() {
    start();
    bus->setActive(false);  // the rig is the player's vehicle here
    bay = &trigger("End Point", "Untagged", {0, 0.1f, kBayZ}, {4, 4, 16});
    end = &bay->addComponent<end_point>();
    bay->setActive(false);  // shown once the trailer is delivered

    drive = &vehicle::buildVehicle(w, "tractor", *vehicle::findModel("cargo tractor"), {0, 0.6f, 6},
                                   root);
    drive->controllable = false;
    tractor = &drive->gameObject();
    tractor->setTag("Player");
    auto* pulled = &vehicle::buildVehicle(w, "trailer", *vehicle::findModel("cargo trailer"),
                                          {0, 0.6f, 0}, root);
    pulled->controllable = false;
    trailer = &pulled->gameObject();
    auto& joint = trailer->addComponent<eng::Joint>();
    joint.anchor = vehicle::trailerKingpin();
    auto& delivery = trailer->addComponent<trailer_delivery>();
    delivery.endPoint = bay;
    tractor->getComponent<eng::RigidBody>()->setKinematic(true);
    delivery.couple(*tractor);
    delivery.deliver();
    run(1);
  }

  float speed() const { return trailer->getComponent<eng::RigidBody>()->velocity().length(); }
  // Drives at a walking pace until the tractor's origin passes `z`.
  void driveTo(float z) {
    drive->setBrake(0);
    for (int i = 0; i < 60 * 60 && tractor->position().z < z; ++i) {
      drive->setThrottle(speed() < 3 ? 0.4f : 0.0f);
      w.tick(kFrame);
    }
    drive->setThrottle(0);
  }
  // Brakes until it stands (the brake is kept on).
  void stop() {
    drive->setThrottle(0);
    drive->setBrake(1);
    for (int i = 0; i < 60 * 20 && speed() > 0.05f; ++i) w.tick(kFrame);
    run(0.5);
  }
  float gaugeFill() const { return gm->ParkingImage->fillAmount; }
};

}  // namespace

TEST(TrailerBay, CompletesOnlyWithTheTrailerStandingInTheBayNotWithTheRigAlone) {
  BayLevel l;
  ASSERT_TRUE(l.trailer->getComponent<eng::Joint>()->connected());
  EXPECT_FALSE(l.gm->ParkingImage->gameObject().activeSelf());

  // The tractor stands in the bay, the trailer behind it outside: nothing is delivered, the
  // gauge shows how near the trailer is and the hint what to do.
  l.driveTo(BayLevel::kBayZ - 4);
  l.stop();
  ASSERT_LT(std::fabs(l.tractor->position().z - BayLevel::kBayZ), 8.0f);
  ASSERT_LT(l.trailer->position().z, BayLevel::kBayZ - 8);
  l.run(3);
  EXPECT_EQ(l.count("end--point"), 0);
  EXPECT_FALSE(end_point::success_);
  EXPECT_FALSE(l.kinematic());
  EXPECT_TRUE(l.gm->ParkingImage->gameObject().activeSelf());
  EXPECT_GT(l.gaugeFill(), 0.3f);
  EXPECT_LT(l.gaugeFill(), 1.0f);
  EXPECT_EQ(l.end->hint(), "Park the trailer in the bay");

  // Rolling through the bay's middle is not standing in it.
  l.driveTo(BayLevel::kBayZ + 5.7f);
  EXPECT_GT(l.speed(), 0.5f);
  EXPECT_LT(std::fabs(l.trailer->position().z - BayLevel::kBayZ), 3.0f);
  l.w.tick(DrivingLevel::kFrame);
  EXPECT_EQ(l.count("end--point"), 0);
  EXPECT_EQ(l.end->hint(), "Stop in the bay");

  // Stopped with the trailer in the bay: delivered, and the level completes 4 s later.
  l.stop();
  const auto p = l.end->placement(*l.trailer);
  EXPECT_EQ(l.count("end--point"), 1);
  EXPECT_TRUE(end_point::success_);
  EXPECT_FALSE(l.gm->ParkingImage->gameObject().activeSelf());
  EXPECT_FALSE(p.hasBay);  // the end point is gone: it fires once
  EXPECT_LT(std::fabs(l.trailer->position().z - BayLevel::kBayZ), 8.0f);
  l.run(4);
  EXPECT_EQ(l.count("completekk"), 1);
  EXPECT_EQ(l.count("show win panel"), 1);
}

// Where the trailer may stand: the bay's box (with its object's scale and turn) gives the centre
// line and axis; no physics, so the trailer stands still.
TEST(TrailerBay, PlacementTakesTheCentreLineTheHeadingAndTheBaysWay) {
  DrivingLevel l;
  // A bay along world +x (turned 90 degrees), scaled as a painted marker: 16 m long, 5 m wide.
  auto& bayObj = *l.obj("bay");
  bayObj.setPosition({100, 0.1f, 50});
  bayObj.setEulerAngles({0, 90, 0});
  bayObj.setLocalScale({5, 0.2f, 16});
  auto& box = bayObj.addComponent<eng::BoxCollider>();
  box.isTrigger = true;
  box.size = {1, 20, 1};
  auto& bay = bayObj.addComponent<end_point>();
  auto& trailer = *l.obj("trailer");
  const struct {
    const char* what;
    float along, across, yaw;  // metres along the bay (+x) and to its right (-z); degrees off it
    bool forwardOnly, parked;
  } cases[] = {
      {"centred, lined up", 0, 0, 0, false, true},
      {"facing the other way", 0, 0, 180, false, true},
      {"the other way where the bay says forward only", 0, 0, 180, true, false},
      {"forward where the bay says so", 2, 0, 3, true, true},
      {"1.4 m off the centre line", 0, 1.4f, 0, false, true},
      {"1.6 m off the centre line", 0, -1.6f, 0, false, false},
      {"14 degrees off", 0, 0, 14, false, true},
      {"16 degrees off", 0, 0, -16, false, false},
      {"near the bay's end", 7.5f, 0, 0, false, true},
      {"past the bay's end", 8.5f, 0, 0, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    bay.forwardOnly = k.forwardOnly;
    trailer.setPosition({100 + k.along, 0.6f, 50 - k.across});
    trailer.setEulerAngles({0, 90 + k.yaw, 0});
    const end_point::BayPlacement p = bay.placement(trailer);
    ASSERT_TRUE(p.hasBay);
    EXPECT_NEAR(p.halfLength, 8, 1e-3f);
    EXPECT_NEAR(p.along, k.along, 1e-3f);
    EXPECT_NEAR(p.lateral, k.across, 1e-3f);
    EXPECT_EQ(p.parked(), k.parked);
    EXPECT_EQ(p.fill() == 1.0f, k.parked);
  }
  // Far off, the gauge is empty.
  trailer.setPosition({100, 0.6f, 150});
  EXPECT_EQ(bay.placement(trailer).fill(), 0.0f);
}
