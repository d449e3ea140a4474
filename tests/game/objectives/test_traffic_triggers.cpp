// Traffic cars held while they stay in a trigger volume and resumed when they leave.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform_services.h"
#include "engine/world/city_world.h"
#include "engine/world/traffic.h"
#include "engine/world/traffic_fixture.h"
#include "game/objectives/BackTrigger.h"
#include "game/objectives/WheelRotation.h"
#include "game/objectives/trigger.h"
#include "game/support/frames.h"
#include "packages/waypoints/path_follower.h"

namespace {
// A car on a straight 100 m path, with one volume of each kind. No PhysicsWorld exists, so the
// tests call the stay and exit handlers in place of the physics steps. w is declared first because
// the car is created in it.
struct Road {
  eng::World w;
  waypoints::PathFollower* follower;
  eng::BoxCollider* carCol;
  eng::GameObject& car = w.createObject("Car");
  WheelRotation *front, *rear, *hidden;
  trigger* ahead;
  BackTrigger* behind;
  Road() {
    auto& path = w.createObject("Path");
    w.createObject("A", &path).setPosition({0, 0, 0});
    w.createObject("B", &path).setPosition({0, 0, 100});
    auto& p = path.addComponent<waypoints::WaypointPath>();
    p.closed = false;
    car.setTag("car1");
    follower = &car.addComponent<waypoints::PathFollower>();
    follower->path = &p;
    follower->speed = 10;
    // With loop and closed both off, the car drives the path once from z 0 to z 100, which takes
    // 10 s at speed 10.
    follower->loop = false;
    carCol = &car.addComponent<eng::BoxCollider>();
    front = &w.createObject("FrontWheel", &car).addComponent<WheelRotation>();
    auto& axle = w.createObject("Axle", &car);
    // Sits one level deeper than the front wheel, so holding the car has to reach beyond its
    // direct children.
    rear = &w.createObject("RearWheel", &axle).addComponent<WheelRotation>();
    auto& spare = w.createObject("Spare", &car);
    hidden = &spare.addComponent<WheelRotation>();
    // The object is inactive while its wheel component stays enabled, which shows whether a search
    // enters inactive objects.
    spare.setActive(false);
    auto& v1 = w.createObject("Volume");
    v1.addComponent<eng::BoxCollider>().isTrigger = true;
    ahead = &v1.addComponent<trigger>();
    auto& v2 = w.createObject("BackVolume");
    v2.addComponent<eng::BoxCollider>().isTrigger = true;
    behind = &v2.addComponent<BackTrigger>();
    w.tick(gametest::kFrame);
  }
  float z() const { return car.position().z; }
  // Leaves the hidden wheel out, since the volumes do not touch it.
  bool wheelsOn() const { return front->enabled() && rear->enabled(); }
};
}  // namespace

TEST(trigger, HoldsTheCarWhileItStaysAndResumesItOnLeaving) {
  Road r;
  gametest::run(r.w, 1);
  r.ahead->onTriggerStay(*r.carCol);
  float held = r.z();
  EXPECT_TRUE(r.follower->paused());
  EXPECT_FALSE(r.front->enabled() || r.rear->enabled());
  EXPECT_TRUE(r.hidden->enabled());  // inactive descendants are not searched
  // Repeated stays must change nothing: the car neither creeps forward nor needs more than one
  // exit to be released.
  for (int k = 0; k < 30; ++k) {
    r.ahead->onTriggerStay(*r.carCol);  // every physics step while inside
    r.w.tick(gametest::kFrame);
  }
  EXPECT_FLOAT_EQ(r.z(), held);
  r.ahead->onTriggerExit(*r.carCol);
  EXPECT_FALSE(r.follower->paused());
  EXPECT_TRUE(r.wheelsOn());
  gametest::run(r.w, 1);
  // One second at speed 10 adds 10 m to the place where it was held, so the time spent waiting is
  // not caught up.
  EXPECT_NEAR(r.z(), held + 10, 1e-3);
}

// Volumes do not count who holds the car: any exit resumes it, even inside another volume, and
// that volume's next stay holds it again. In between the car may move for a frame.
TEST(trigger, OverlappingVolumesLeavingOneResumesUntilTheOtherHoldsAgain) {
  Road r;
  r.ahead->onTriggerStay(*r.carCol);
  r.behind->onTriggerStay(*r.carCol);
  r.ahead->onTriggerExit(*r.carCol);  // still inside the back volume
  EXPECT_FALSE(r.follower->paused());
  EXPECT_TRUE(r.wheelsOn());
  r.w.tick(gametest::kFrame);
  float moved = r.z();
  EXPECT_GT(moved, 0);
  r.behind->onTriggerStay(*r.carCol);  // the next step in the other volume
  EXPECT_TRUE(r.follower->paused());
  EXPECT_FALSE(r.wheelsOn());
}

TEST(trigger, AnyOtherTagPassesThrough) {
  Road r;
  // The tag has to match exactly; a capital letter or a trailing space is enough to let the car
  // through.
  for (const char* tag : {"Player", "Car1", "car1 ", "Untagged"}) {
    r.car.setTag(tag);
    r.ahead->onTriggerStay(*r.carCol);
    r.behind->onTriggerStay(*r.carCol);
    EXPECT_FALSE(r.follower->paused()) << tag;
    EXPECT_TRUE(r.wheelsOn()) << tag;
  }
}

TEST(trigger, ACarWithoutAFollowerStillHasItsWheelsStopped) {
  Road r;
  auto& bare = r.w.createObject("Parked");
  bare.setTag("car1");
  auto& col = bare.addComponent<eng::BoxCollider>();
  auto& wheel = r.w.createObject("Wheel", &bare).addComponent<WheelRotation>();
  r.ahead->onTriggerStay(col);
  EXPECT_FALSE(wheel.enabled());
  // A missing follower is an accepted case, so nothing may be written to the console about it.
  EXPECT_EQ(r.w.console().size(), 0u);
}

TEST(trigger, ValidatorWantsATriggerVolume) {
  Road r;
  eng::CheckReport ok;
  r.behind->type()->check(*r.behind, ok);
  EXPECT_TRUE(ok.ok());
  // This object has no collider at all, so the check has to fail; the back volume above passes
  // with its trigger box.
  auto& bare = r.w.createObject("NoVolume").addComponent<trigger>();
  eng::CheckReport bad;
  bare.type()->check(bare, bad);
  EXPECT_FALSE(bad.ok());
}

TEST(trigger, WithPhysicsAHeldCarStaysHeldUntilTheVolumeMovesAway) {
  eng::World w;
  eng::PhysicsWorld physics(w);
  auto& path = w.createObject("Path");
  w.createObject("A", &path).setPosition({0, 0, 0});
  w.createObject("B", &path).setPosition({0, 0, 200});
  auto& p = path.addComponent<waypoints::WaypointPath>();
  p.closed = false;
  auto& car = w.createObject("Car");
  car.setTag("car1");
  auto& body = car.addComponent<eng::RigidBody>();
  // The follower moves the car rather than forces, and the body still lets physics notice it in
  // the volume.
  body.isKinematic = true;
  car.addComponent<eng::BoxCollider>().size = {2, 1.5f, 4};
  auto& f = car.addComponent<waypoints::PathFollower>();
  f.path = &p;
  f.speed = 10;
  auto& wheel = w.createObject("Wheel", &car).addComponent<WheelRotation>();
  auto& volume = w.createObject("Crossing");
  volume.setPosition({0, 0, 30});
  auto& box = volume.addComponent<eng::BoxCollider>();
  box.isTrigger = true;
  box.size = {6, 4, 6};
  volume.addComponent<trigger>();

  // The car's centre has to travel to z 25, where its front, 2 m ahead, meets the volume at 27.
  // That takes about 2.5 s at speed 10, well within the limit of 10.
  double t = gametest::runUntil(
      w, [&] { return f.paused(); }, 10);
  ASSERT_GT(t, 0);
  float held = car.position().z;
  // Its front just inside the near face (z 27): held from the step that finds it inside.
  EXPECT_GT(held + 2, 27);
  // The front can pass the face by at most one physics step's travel, 10 m/s for 0.02 s or 0.2 m,
  // before the overlap is found.
  EXPECT_LT(held + 2, 27 + 10 * 0.02 + 1e-3);
  EXPECT_FALSE(wheel.enabled());
  gametest::run(w, 3);
  EXPECT_FLOAT_EQ(car.position().z, held);
  EXPECT_TRUE(f.paused());
  // The car stands still while the volume moves 50 m aside, so the release has to come from the
  // overlap ending and not from the car driving out.
  volume.setPosition({50, 0, 30});  // the crossing clears
  gametest::run(w, 0.1);
  EXPECT_FALSE(f.paused());
  EXPECT_TRUE(wheel.enabled());
  gametest::run(w, 1);
  EXPECT_GT(car.position().z, held + 8);
}

// A car of the city's traffic (tagged "car1", on its lane) is held by the same volumes.
TEST(trigger, HoldsACityTrafficCarOnItsLaneAndLetsItGoOnLeaving) {
  eng::World w;
  eng::PlatformServices services(w, "");
  eng::PhysicsWorld physics(w);
  auto& city = w.createObject("City");
  // Kept inactive until the city file is set and the traffic component added, so that both start
  // with their data in place.
  city.setActive(false);
  city.addComponent<eng::CityWorld>().city = test::writeTrafficCity("traffic_hold.json");
  auto& traffic = city.addComponent<eng::Traffic>();
  city.setActive(true);
  w.tick(gametest::kFrame);
  // Takes a lane of segment 1 in direction 1; the car starts at 100 along it and the volume waits
  // at 130, 30 m further on.
  int lane = -1;
  for (const eng::city::Lane& l : traffic.sim()->lanes().lanes())
    if (l.segment == 1 && l.direction == 1) lane = l.id;
  const int id = traffic.addCar(lane, 100);
  const eng::Vec3 at = traffic.sim()->pointOn(lane, 130);
  auto& volume = w.createObject("Hold");
  volume.setPosition(at);
  auto& box = volume.addComponent<eng::BoxCollider>();
  box.isTrigger = true;
  box.size = {6, 4, 6};
  volume.addComponent<trigger>();

  gametest::runUntil(
      w, [&] { return traffic.sim()->car(id)->held; }, 20);
  // A reference, so the checks below read the car's current state, while s keeps a copy of where
  // it was held.
  const eng::city::TrafficCar& car = *traffic.sim()->car(id);
  ASSERT_TRUE(car.held);
  const double s = car.s;
  gametest::run(w, 3);
  EXPECT_EQ(car.s, s);
  EXPECT_EQ(car.v, 0);
  // The volume moves off the lane: the car drives on.
  volume.setPosition(at + eng::Vec3(0, 0, 40));
  gametest::run(w, 4);
  EXPECT_FALSE(car.held);
  // The car starts again from a standstill, so only 5 m are asked of it in the 4 s.
  EXPECT_GT(car.s, s + 5);
}
