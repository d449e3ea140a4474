// The car controller on the physics world: acceleration, braking, cornering, standing still, and
// wheel rays that see only solid ground.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "driving_world.h"
#include "engine/input/input.h"
#include "engine/physics/mesh_collider.h"
#include "packages/vehicle/vehicle_settings.h"

using test::DrivingWorld;
using vehicle::CarController;

namespace {

struct Preset {
  const char* name;
  vehicle::VehiclePreset preset;
  int wheels;
};

class EachVehicle : public ::testing::TestWithParam<Preset> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Fleet, EachVehicle,
                         ::testing::Values(Preset{"bus", vehicle::busPreset(), 6},
                                           Preset{"truck", vehicle::truckPreset(), 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EachVehicle, SettlesOnItsWheelsAndStandsStill) {
  DrivingWorld d;
  auto& car = vehicle::buildVehicle(d.w, "v", GetParam().preset, {0, 1.5f, 0});
  EXPECT_EQ(car.wheelCount(), GetParam().wheels);
  d.run(3);
  EXPECT_EQ(car.wheelsOnGround, GetParam().wheels);
  eng::Vec3 rest = car.gameObject().position();
  EXPECT_GT(rest.y, 0.2f);  // on its springs, not on its belly
  d.run(5);
  EXPECT_LT(eng::distance(car.gameObject().position(), rest), 0.01f);
  EXPECT_NEAR(car.currentSpeedKmh, 0, 0.05);
}

TEST_P(EachVehicle, ReachesFiftyInAFewSecondsAndStopsInAFewMore) {
  DrivingWorld d;
  auto& car = vehicle::buildVehicle(d.w, "v", GetParam().preset, {0, 1, 0});
  d.run(2);
  car.setThrottle(1);
  double up = d.runUntil([&] { return car.currentSpeedKmh >= 50; }, 15);
  EXPECT_GT(up, 2.0);
  EXPECT_LT(up, 8.0);
  // Straight ahead: the heading barely moves.
  EXPECT_NEAR(DrivingWorld::heading(car.gameObject()), 0, 1.0);
  car.setThrottle(0);
  car.setBrake(1);
  double down = d.runUntil([&] { return std::fabs(car.currentSpeedKmh) < 0.5f; }, 15);
  EXPECT_GT(down, 1.0);
  EXPECT_LT(down, 5.0);
  // Braking never turns into reversing.
  d.run(2);
  EXPECT_NEAR(car.currentSpeedKmh, 0, 0.5);
}

TEST_P(EachVehicle, TakesANinetyDegreeCornerAtTwentyWithoutRollingOver) {
  DrivingWorld d;
  auto& car = vehicle::buildVehicle(d.w, "v", GetParam().preset, {0, 1, 0});
  d.run(2);
  car.setThrottle(1);
  d.runUntil([&] { return car.currentSpeedKmh >= 20; }, 10);
  // Hold about 20 km/h and steer right until the vehicle has turned a quarter.
  car.setSteering(1);
  float lowestUp = 1;
  double took = d.runUntil(
      [&] {
        car.setThrottle(car.currentSpeedKmh < 20 ? 0.5f : 0);
        lowestUp = std::min(lowestUp, car.gameObject().up().y);
        return DrivingWorld::heading(car.gameObject()) >= 90;
      },
      20);
  ASSERT_GT(took, 0) << "never turned 90 degrees";
  EXPECT_LT(took, 12);
  EXPECT_GT(lowestUp, 0.96f);  // leaned less than about 16 degrees
  EXPECT_EQ(car.wheelsOnGround, GetParam().wheels);
}

TEST(CarController, SteeringLimitNarrowsWithSpeed) {
  CarController c;
  c.maxSteerAngle = 35;
  c.highSpeedSteerAngle = 8;
  c.steerNarrowingSpeedKmh = 90;
  struct {
    float speed, limit;
  } cases[] = {{0, 35}, {45, 21.5f}, {-45, 21.5f}, {90, 8}, {150, 8}};
  for (auto& k : cases) EXPECT_FLOAT_EQ(c.steerLimit(k.speed), k.limit) << k.speed;
}

TEST(CarController, WheelRaysIgnoreTriggerVolumes) {
  // One vehicle parked inside a trigger box that covers its wheels, one outside: both stand at
  // the same height on the ground.
  DrivingWorld d;
  auto& inside = vehicle::buildVehicle(d.w, "inside", vehicle::busPreset(), {0, 1, 0});
  auto& outside = vehicle::buildVehicle(d.w, "outside", vehicle::busPreset(), {20, 1, 0});
  auto& zone = d.w.createObject("zone");
  zone.setActive(false);
  auto& box = zone.addComponent<eng::BoxCollider>();
  box.isTrigger = true;
  box.size = {6, 1.2f, 14};
  zone.setPosition({0, 0.4f, 0});
  zone.setActive(true);
  d.run(3);
  EXPECT_NEAR(inside.gameObject().position().y, outside.gameObject().position().y, 0.01f);
}

TEST(CarController, WheelsStandOnAMeshRoadAndABoxKerbAsOnTheGround) {
  // Three buses at rest: on the ground (top at 0), on a triangle-mesh road 0.1 m up, on a kerb
  // slab (a box) 0.2 m up, and one across the kerb's edge with one side on it. The wheels find
  // each surface exactly, so each bus stands its surface's height above the one on the ground.
  DrivingWorld d;
  auto& onGround = vehicle::buildVehicle(d.w, "ground", vehicle::busPreset(), {0, 1, 0});
  auto& road = d.w.createObject("road");
  road.setActive(false);
  road.setPosition({20, 0.1f, 0});
  auto& mesh = road.addComponent<eng::MeshCollider>();
  mesh.generate = eng::MeshShape::Plane;
  mesh.size = {10, 0, 24};
  mesh.cells = 4;
  road.setActive(true);
  auto& onRoad = vehicle::buildVehicle(d.w, "road", vehicle::busPreset(), {20, 1.1f, 0});
  auto& kerb = d.w.createObject("kerb");
  kerb.setActive(false);
  kerb.setPosition({40, 0.1f, 0});
  kerb.addComponent<eng::BoxCollider>().size = {10, 0.2f, 24};
  kerb.setActive(true);
  auto& onKerb = vehicle::buildVehicle(d.w, "kerb", vehicle::busPreset(), {40, 1.2f, 0});
  // Half on the kerb: its left wheels (x < 0 in its frame) on the slab's right edge.
  auto& across = vehicle::buildVehicle(d.w, "across", vehicle::busPreset(), {46, 1.2f, 0});
  d.run(4);
  const float y = onGround.gameObject().position().y;
  EXPECT_EQ(onGround.wheelsOnGround, 6);
  EXPECT_EQ(onRoad.wheelsOnGround, 6);
  EXPECT_EQ(onKerb.wheelsOnGround, 6);
  EXPECT_EQ(across.wheelsOnGround, 6);
  EXPECT_NEAR(onRoad.gameObject().position().y - y, 0.1f, 0.005f);
  EXPECT_NEAR(onKerb.gameObject().position().y - y, 0.2f, 0.005f);
  // Across the edge: leaning towards the low side, between the two heights.
  const float acrossY = across.gameObject().position().y - y;
  EXPECT_GT(acrossY, 0.02f);
  EXPECT_LT(acrossY, 0.18f);
  EXPECT_GT(std::fabs(across.gameObject().right().y), 0.005f);
}

TEST(CarController, FrozenVehicleIgnoresItsControlsAndDrivesOnOnceReleased) {
  DrivingWorld d;
  auto& car = vehicle::buildVehicle(d.w, "v", vehicle::busPreset(), {0, 1, 0});
  d.run(2);
  auto* rb = car.gameObject().getComponent<eng::RigidBody>();
  rb->setKinematic(true);
  eng::Vec3 at = car.gameObject().position();
  car.setThrottle(1);
  d.run(2);
  EXPECT_LT(eng::distance(car.gameObject().position(), at), 1e-3f);
  rb->setKinematic(false);
  d.run(2);
  EXPECT_GT(car.gameObject().position().z, at.z + 2);
}

TEST(CarController, ReadsTheEngineInputsUnlessTheControlTypeIsCustom) {
  DrivingWorld d;
  eng::Input input(d.w);
  d.w.setService(&input);
  auto& car = vehicle::buildVehicle(d.w, "v", vehicle::busPreset(), {0, 1, 0});
  d.run(1);
  input.setThrottle(1);
  input.setSteering(-0.5f);
  d.run(0.5);
  EXPECT_FLOAT_EQ(car.throttle(), 1);
  EXPECT_FLOAT_EQ(car.steering(), -0.5f);
  EXPECT_GT(car.currentSpeedKmh, 1);

  vehicle::VehicleSettings::setControlType(vehicle::ControlType::Custom);
  car.setThrottle(0);
  car.setBrake(1);
  d.run(0.5);
  EXPECT_FLOAT_EQ(car.throttle(), 0);  // the engine's throttle is no longer read
  EXPECT_FLOAT_EQ(car.brake(), 1);
}

TEST(CarController, ReversesOnceStoppedWithinItsReverseSpeed) {
  DrivingWorld d;
  auto& car = vehicle::buildVehicle(d.w, "v", vehicle::busPreset(), {0, 1, 0});
  d.run(2);
  car.setThrottle(-1);
  d.run(8);
  EXPECT_LT(car.currentSpeedKmh, -5);
  EXPECT_GT(car.currentSpeedKmh, -car.maxReverseSpeedKmh - 1);
  EXPECT_LT(car.gameObject().position().z, -5);
}

TEST(CarController, DrivesInANewPhysicsWorldOfTheSameWorld) {
  eng::World w;
  auto ground = [&] {
    auto& g = w.createObject("Ground");
    g.setActive(false);
    g.setPosition({0, -0.5f, 0});
    g.addComponent<eng::BoxCollider>().size = {400, 1, 400};
    g.setActive(true);
  };
  auto first = std::make_unique<eng::PhysicsWorld>(w);
  ground();
  vehicle::buildVehicle(w, "old", vehicle::busPreset(), {0, 1, 0});
  for (int i = 0; i < 60; ++i) w.tick(DrivingWorld::kFrame);
  for (auto* r : std::vector<eng::GameObject*>(w.roots())) w.destroy(*r);
  w.flushDestroys();
  first.reset();
  // Often at the very address the first one had.
  auto second = std::make_unique<eng::PhysicsWorld>(w);
  ground();
  auto& car = vehicle::buildVehicle(w, "new", vehicle::busPreset(), {0, 1, 0});
  for (int i = 0; i < 120; ++i) w.tick(DrivingWorld::kFrame);
  EXPECT_EQ(car.wheelsOnGround, 6);
  car.setThrottle(1);
  for (int i = 0; i < 120; ++i) w.tick(DrivingWorld::kFrame);
  EXPECT_GT(car.currentSpeedKmh, 10);
}
