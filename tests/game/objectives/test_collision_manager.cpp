// The vehicle's contact rules on real trigger volumes and colliders: fail zones, hurdles, parking
// bays, the trailer coupling point, and props falling to the ground.
#include <gtest/gtest.h>

#include "driving_level.h"
#include "game/objectives/end_point.h"
#include "game/objectives/props_Collision.h"

using test::DrivingLevel;

namespace {

// A dynamic box dropped from `height` above `at`, tagged `tag`.
eng::GameObject& dropBox(DrivingLevel& l, const std::string& name, const std::string& tag,
                         eng::Vec3 at) {
  auto& o = l.w.createObject(name, l.root);
  o.setActive(false);
  o.setTag(tag);
  o.setPosition(at);
  o.addComponent<eng::RigidBody>().mass = 50;
  o.addComponent<eng::BoxCollider>().size = {1, 1, 1};
  o.setActive(true);
  return o;
}

}  // namespace

TEST(CollisionManager, RegistersOnActivation) {
  DrivingLevel l;
  l.start();
  EXPECT_EQ(collision_manager::instance.get(), l.rules);
}

TEST(FailZone, OrbitsFreezesAndFailsFourSecondsLaterWhateverHappensMeanwhile) {
  DrivingLevel l;
  l.start();
  auto& zone = l.trigger("water", "isfailed", l.bus->position());
  while (l.count("water") == 0) l.w.tick(DrivingLevel::kFrame);
  const double t0 = l.now();
  EXPECT_TRUE(l.orbit->enabled());
  EXPECT_FLOAT_EQ(l.orbit->factor_, 70);
  EXPECT_FALSE(l.follow->enabled());
  EXPECT_TRUE(l.kinematic());
  // Meanwhile: the orbit is switched off, the zone goes, the vehicle is hidden.
  l.runTo(t0 + 1);
  l.orbit->setEnabled(false);
  l.w.destroy(zone);
  l.bus->setActive(false);
  l.runTo(t0 + 3.95);
  EXPECT_EQ(l.count("level fail"), 0);
  l.runTo(t0 + 4.05);
  EXPECT_EQ(l.count("level fail"), 1);
  EXPECT_TRUE(l.gm->fail_panel->activeSelf());
}

TEST(FailZone, StuntFailZoneFailsAtOnce) {
  DrivingLevel l;
  l.start();
  l.trigger("ramp edge", "stunt_fail", l.bus->position());
  l.run(0.1);
  EXPECT_EQ(l.count("level fail"), 1);
  EXPECT_FALSE(l.orbit->enabled());
}

TEST(Hurdle, TwoContactsFailTwiceEachASecondAfterItsCrash) {
  DrivingLevel l;
  l.start();
  end_point::success_ = true;  // even after an end point, hurdles fail the level
  const eng::Vec3 roof = l.bus->position() + eng::Vec3{0, 4, 0};
  dropBox(l, "barrier 1", "Hurdle", roof + eng::Vec3{0, 0, 2});
  dropBox(l, "barrier 2", "Hurdle", roof + eng::Vec3{0, 1.5f, -2});
  double first = -1;
  while (l.rules->looseSound->plays() < 2 && l.now() < 5) {
    l.w.tick(DrivingLevel::kFrame);
    if (first < 0 && l.rules->looseSound->plays() == 1) first = l.now();
  }
  ASSERT_EQ(l.rules->looseSound->plays(), 2);
  EXPECT_FALSE(l.gm->rccCanvas->activeSelf());
  const double second = l.now();
  ASSERT_LT(second - first, 0.95);
  l.runTo(first + 0.95);
  EXPECT_EQ(l.count("level fail"), 0);
  l.runTo(first + 1.05);
  EXPECT_EQ(l.count("level fail"), 1);
  // The second failure comes a game second after the second crash; time now runs at 0.01.
  l.run(200);
  EXPECT_EQ(l.count("level fail"), 2);
}

TEST(Prop, FailsOnTheGroundOnlyBeforeAnEndPointWasReached) {
  for (bool reached : {false, true}) {
    SCOPED_TRACE(reached ? "after an end point" : "before an end point");
    DrivingLevel l;
    l.start();
    end_point::success_ = reached;
    auto& prop = dropBox(l, "crate", "Untagged", {20, 3, 0});
    prop.addComponent<props_Collision>();
    l.run(2);
    EXPECT_EQ(l.count("level fail"), reached ? 0 : 1);
  }
}

namespace {

struct BayLevel : DrivingLevel {
  eng::GameObject* bay = nullptr;
  struct Sample {
    float fill;
    bool thumbs;
  };
  std::vector<Sample> steps;  // after every physics step
  BayLevel() {
    start();
    physics.addPostStepHook([this](double) {
      steps.push_back({gauge->fillAmount, gm->thumbsup_->activeSelf()});
    });
    // An orbit running when parking completes is switched off by it.
    orbit->setEnabled(true);
    bay = &trigger("bay", "stand", bus->position(), {8, 5, 16});
  }
};

}  // namespace

TEST(ParkingBay, FillsInTenSecondsOfStayingThenShowsTheThumbsUpOneStepLater) {
  BayLevel l;
  l.run(0.1);
  EXPECT_TRUE(l.gauge->gameObject().activeSelf());
  l.run(11);
  size_t full = 0;
  while (full < l.steps.size() && l.steps[full].fill != 1.0f) ++full;
  ASSERT_LT(full, l.steps.size());
  size_t firstStay = 0;
  while (l.steps[firstStay].fill == 0) ++firstStay;
  // 0.002 per 0.02 s step: 500 steps of staying, give or take the rounding of the last one.
  EXPECT_NEAR(double(full - firstStay + 1), 500, 1);
  EXPECT_FALSE(l.steps[full].thumbs);
  ASSERT_LT(full + 1, l.steps.size());
  EXPECT_TRUE(l.steps[full + 1].thumbs);
  EXPECT_EQ(l.steps.back().fill, 1.0f);
  EXPECT_FALSE(l.orbit->enabled());
  EXPECT_TRUE(l.follow->enabled());
  EXPECT_FALSE(l.kinematic());
  EXPECT_EQ(l.bay->getComponent<eng::BoxCollider>(), nullptr);
}

TEST(ParkingBay, LeavingKeepsTheGaugeAndComingBackResumesIt) {
  BayLevel l;
  const eng::Vec3 at = l.bus->position();
  l.run(0.1);
  while (l.gauge->fillAmount < 0.99f - 1e-4f) l.w.tick(DrivingLevel::kFrame);
  const float left = l.gauge->fillAmount;
  l.bus->setPosition(at + eng::Vec3{0, 0, 40});
  l.run(3);
  EXPECT_EQ(float(l.gauge->fillAmount), left);
  EXPECT_TRUE(l.gauge->gameObject().activeSelf());
  EXPECT_FALSE(l.gm->thumbsup_->activeSelf());
  const size_t before = l.steps.size();
  l.bus->setPosition(at);
  l.run(1);
  size_t full = before;
  while (full < l.steps.size() && l.steps[full].fill != 1.0f) ++full;
  ASSERT_LT(full, l.steps.size());
  // About 0.01 left: five more steps of staying (plus the step that brings the bus back in).
  EXPECT_LE(full - before, 7u);
  EXPECT_TRUE(l.gm->thumbsup_->activeSelf());
}

TEST(ParkingBay, AFinishedBayDoesNothingMore) {
  BayLevel l;
  const eng::Vec3 at = l.bus->position();
  l.run(11);
  ASSERT_TRUE(l.gm->thumbsup_->activeSelf());
  l.gm->thumbsup_->setActive(false);
  l.gauge->fillAmount = 0.2f;
  l.bus->setPosition(at + eng::Vec3{0, 0, 40});
  l.run(1);
  l.bus->setPosition(at);
  l.run(2);
  EXPECT_FLOAT_EQ(l.gauge->fillAmount, 0.2f);
  EXPECT_FALSE(l.gm->thumbsup_->activeSelf());
}

namespace {

struct CouplingLevel : DrivingLevel {
  eng::GameObject* point = nullptr;
  eng::GameObject* dummy = nullptr;
  eng::GameObject* rig = nullptr;
  CouplingLevel(bool withTrailer) {
    start();
    run(1);  // the bus settles on its springs before the coupling point is laid under it
    dummy = obj("loose trailer").get();
    rules->dummytrailer = dummy;
    rules->onlyTruck = bus;
    if (withTrailer) {
      rig = &vehicle::buildVehicle(w, "truck_trailer", vehicle::truckPreset(), {30, 1, 0}, root)
                 .gameObject();
      rig->setActive(false);
      rules->trailer = rig;
    }
    bus->setEulerAngles({0, 35, 0});
    point = &trigger("coupling", "connecter", bus->position());
  }
};

}  // namespace

TEST(Coupling, SwapsTheTruckForTheRigAndCompletesTwoSecondsLater) {
  CouplingLevel l(true);
  while (l.dummy->activeSelf()) l.w.tick(DrivingLevel::kFrame);
  // Where the truck stood when it reached the point (it is put away there).
  const eng::Vec3 truckAt = l.bus->position();
  const double t0 = l.now();
  EXPECT_FALSE(l.point->getComponent<eng::Renderer>()->enabled());
  EXPECT_TRUE(l.rig->activeSelf());
  EXPECT_FALSE(l.bus->activeSelf());
  EXPECT_TRUE(eng::approxEqual(l.rig->position(), truckAt + eng::Vec3{0, 2, 0}, 1e-3f));
  EXPECT_TRUE(l.rig->getComponent<eng::RigidBody>()->isKinematic);
  // The camera was put on the rig and has been chasing it from there since.
  EXPECT_LT(eng::distance(l.gm->rcc_cam->position(), truckAt + eng::Vec3{0, 2, 0}), 3.0f);
  EXPECT_EQ(l.follow->targetName(), "truck_trailer");
  EXPECT_TRUE(l.gm->confetti_part->activeSelf());
  l.runTo(t0 + 1.95);
  EXPECT_EQ(l.count("ddw"), 0);
  l.runTo(t0 + 2.05);
  EXPECT_EQ(l.count("ddw"), 1);
  EXPECT_EQ(l.count("show win panel"), 1);
  // The rig stands where it was put.
  l.run(2);
  EXPECT_TRUE(eng::approxEqual(l.rig->position(), truckAt + eng::Vec3{0, 2, 0}, 1e-3f));
}

TEST(Coupling, WithoutATrailerOnlyHidesTheLooseTrailerAndTheMarker) {
  CouplingLevel l(false);
  l.run(0.2);
  EXPECT_FALSE(l.dummy->activeSelf());
  EXPECT_FALSE(l.point->getComponent<eng::Renderer>()->enabled());
  EXPECT_TRUE(l.bus->activeSelf());
  EXPECT_FALSE(l.gm->confetti_part->activeSelf());
  l.run(4);
  EXPECT_EQ(l.count("ddw"), 0);
  EXPECT_EQ(l.count("show win panel"), 0);
}

TEST(CollisionManager, ValidatorChecksTrailerAndPassengerEntries) {
  DrivingLevel l;
  l.start();
  auto run = [&] {
    eng::CheckReport r;
    eng::TypeRegistry::global().find<collision_manager>()->check(*l.rules, r);
    return r;
  };
  EXPECT_TRUE(run().ok());
  l.rules->trailer = l.obj("rig");
  EXPECT_FALSE(run().ok());
  l.rules->onlyTruck = l.bus;
  EXPECT_TRUE(run().ok());
  // With a passenger stop in the scene, every level number needs its riders.
  l.obj("stop")->addComponent<end_point>();
  l.rules->pickedObjects.resize(14);
  EXPECT_FALSE(run().ok());
  l.rules->pickedObjects.push_back(eng::Handle<eng::GameObject>());
  EXPECT_FALSE(run().ok());
  l.rules->pickedObjects.back() = l.obj("riders 15");
  EXPECT_TRUE(run().ok());
}

// Pulling into a bay the indicator on its side comes on by itself, and goes off once parked.
TEST(ParkingBay, SignalsTowardsTheBayAndStopsOnceParked) {
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    DrivingLevel l;
    l.start();
    const eng::Vec3 at = l.bus->position() + l.bus->right() * (2.5f * side);
    l.trigger("bay", "stand", at, {12, 5, 16});
    l.run(0.2);
    EXPECT_EQ(l.car->indicator(), side < 0 ? vehicle::Indicator::Left : vehicle::Indicator::Right);
    l.run(11);
    EXPECT_EQ(l.car->indicator(), vehicle::Indicator::Off);
  }
}
