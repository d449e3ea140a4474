// The car controller on the physics world: every fleet model's handling, braking, coasting,
// cornering, standing still, reverse, the handbrake, anti-roll bars, the wheels' moving parts,
// indicators, fleet models, and wheel rays that see only solid ground.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>

#include "driving_world.h"
#include "engine/input/input.h"
#include "packages/vehicle/handling.h"
#include "engine/physics/mesh_collider.h"
#include "packages/vehicle/vehicle_settings.h"

using test::DrivingWorld;
using vehicle::CarController;

namespace {

class EachVehicle : public ::testing::TestWithParam<vehicle::FleetModel> {};

std::string testName(const ::testing::TestParamInfo<vehicle::FleetModel>& info) {
  std::string n;
  for (char c : info.param.name) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Fleet, EachVehicle, ::testing::ValuesIn(vehicle::fleet()), testName);

TEST_P(EachVehicle, SettlesOnItsWheelsAndStandsStill) {
  DrivingWorld d;
  auto& car = vehicle::buildVehicle(d.w, "v", GetParam().preset, {0, 1.5f, 0});
  const int wheels = static_cast<int>(GetParam().preset.axles.size()) * 2;
  EXPECT_EQ(car.wheelCount(), wheels);
  d.run(3);
  EXPECT_EQ(car.wheelsOnGround, wheels);
  eng::Vec3 rest = car.gameObject().position();
  EXPECT_GT(rest.y, 0.2f);  // on its springs, not on its belly
  d.run(5);
  EXPECT_LT(eng::distance(car.gameObject().position(), rest), 0.01f);
  EXPECT_NEAR(car.currentSpeedKmh, 0, 0.05);
}

// The figures `cityhaul handling` prints, held to the model's targets in simulated time.
TEST_P(EachVehicle, MeetsItsHandlingTargets) {
  const vehicle::HandlingFigures f = vehicle::measureHandling(GetParam().preset);
  EXPECT_EQ(vehicle::missedTargets(GetParam().preset.targets, f), "")
      << vehicle::formatHandling(GetParam().name, f);
}

TEST_P(EachVehicle, BrakesToAStopWithoutReversingAndReleasedCoastsToAStop) {
  DrivingWorld d;
  auto& car = vehicle::buildVehicle(d.w, "v", GetParam().preset, {0, 1, 0});
  d.run(2);
  car.setThrottle(1);
  ASSERT_GT(d.runUntil([&] { return car.currentSpeedKmh >= 40; }, 30), 0);
  // Straight ahead: the heading barely moves.
  EXPECT_NEAR(DrivingWorld::heading(car.gameObject()), 0, 1.0);
  car.setThrottle(0);
  car.setBrake(1);
  EXPECT_GT(d.runUntil([&] { return car.brakeLights; }, 0.1), 0);
  ASSERT_GT(d.runUntil([&] { return std::fabs(car.currentSpeedKmh) < 0.5f; }, 10), 0);
  // Braking (with the brake, not the pedal) never turns into reversing.
  d.run(3);
  EXPECT_NEAR(car.currentSpeedKmh, 0, 0.5);
  EXPECT_EQ(car.gear, 1);
  // With nothing pressed after a run it rolls to a stop on its own and stays there.
  car.setBrake(0);
  car.setThrottle(1);
  d.runUntil([&] { return car.currentSpeedKmh >= 30; }, 30);
  car.setThrottle(0);
  ASSERT_GT(d.runUntil([&] { return std::fabs(car.currentSpeedKmh) < 0.5f; }, 120), 0);
  const eng::Vec3 stopped = car.gameObject().position();
  d.run(5);
  EXPECT_LT(eng::distance(car.gameObject().position(), stopped), 0.05f);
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
  EXPECT_EQ(car.wheelsOnGround, car.wheelCount());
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
  const int all = onGround.wheelCount();
  EXPECT_EQ(onGround.wheelsOnGround, all);
  EXPECT_EQ(onRoad.wheelsOnGround, all);
  EXPECT_EQ(onKerb.wheelsOnGround, all);
  EXPECT_EQ(across.wheelsOnGround, all);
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

TEST(CarController, HoldingTheBrakePedalAtAStandstillSelectsReverse) {
  DrivingWorld d;
  auto& car = vehicle::buildVehicle(d.w, "v", vehicle::busPreset(), {0, 1, 0});
  d.run(2);
  car.setThrottle(-1);
  // Held still while the pedal is held, then reverse, then backwards within the reverse speed.
  d.run(car.reverseHoldSeconds * 0.8);
  EXPECT_EQ(car.gear, 1);
  EXPECT_TRUE(car.brakeLights);
  EXPECT_LT(car.gameObject().position().z, 0.05f);
  d.run(car.reverseHoldSeconds * 0.4);
  EXPECT_EQ(car.gear, -1);
  EXPECT_TRUE(car.reverseLights);
  d.run(10);
  EXPECT_LT(car.currentSpeedKmh, -5);
  EXPECT_GT(car.currentSpeedKmh, -car.maxReverseSpeedKmh - 1);
  EXPECT_LT(car.gameObject().position().z, -5);
  // In reverse the accelerator brakes, then at a standstill selects forward again.
  car.setThrottle(1);
  ASSERT_GT(d.runUntil([&] { return car.gear == 1; }, 5), 0);
  EXPECT_FALSE(car.reverseLights);
  d.run(3);
  EXPECT_GT(car.currentSpeedKmh, 5);
}

TEST(CarController, TheHandbrakeLocksTheRearWheelsOnly) {
  DrivingWorld d;
  auto& car = vehicle::buildVehicle(d.w, "v", vehicle::busPreset(), {0, 1, 0});
  d.run(2);
  car.setThrottle(1);
  d.runUntil([&] { return car.currentSpeedKmh >= 30; }, 30);
  car.setThrottle(0);
  car.setHandbrake(true);
  d.run(0.5);
  ASSERT_EQ(car.wheels().size(), 4u);
  EXPECT_FALSE(car.wheels()[0].locked);
  EXPECT_GT(car.wheels()[0].radPerSec, 5);  // the front still rolls
  EXPECT_TRUE(car.wheels()[2].locked);
  EXPECT_EQ(car.wheels()[3].radPerSec, 0);
  EXPECT_GT(car.wheels()[2].slip, 1);  // and the rear slides
  EXPECT_FALSE(car.brakeLights);       // the handbrake is not the service brake
  // Less than the full brake stops it, but it does stop and hold.
  ASSERT_GT(d.runUntil([&] { return std::fabs(car.currentSpeedKmh) < 0.5f; }, 15), 0);
  car.setHandbrake(false);
  d.run(2);
  EXPECT_NEAR(car.currentSpeedKmh, 0, 0.5);
}

TEST(CarController, AntiRollBarsKeepTheBodyFlatterInACorner) {
  auto lean = [](float antiRoll) {
    DrivingWorld d;
    vehicle::VehiclePreset p = vehicle::busPreset();
    p.antiRoll = antiRoll;
    auto& car = vehicle::buildVehicle(d.w, "v", p, {0, 1, 0});
    car.rollInfluence = 0.5f;  // side forces high enough to lean the body
    d.run(2);
    car.setThrottle(1);
    d.runUntil([&] { return car.currentSpeedKmh >= 30; }, 30);
    car.setThrottle(0);
    car.setSteering(1);
    float lowestUp = 1;
    for (int i = 0; i < 180; ++i, d.w.tick(DrivingWorld::kFrame))
      lowestUp = std::min(lowestUp, car.gameObject().up().y);
    return std::acos(lowestUp) * eng::kRadToDeg;
  };
  const float without = lean(0), with = lean(vehicle::busPreset().antiRoll);
  EXPECT_GT(without, 0.5f);
  EXPECT_LT(with, without * 0.7f) << without;
}

TEST(CarController, WheelsSpinWithTheirSpeedAndSteerInnerWheelFurther) {
  DrivingWorld d;
  auto& car = vehicle::buildVehicle(d.w, "v", vehicle::busPreset(), {0, 1, 0});
  d.run(2);
  car.setThrottle(0.5f);
  d.runUntil([&] { return car.currentSpeedKmh >= 10; }, 30);
  const float v = car.currentSpeedKmh / 3.6f;
  const eng::GameObject& o = car.gameObject();
  for (const auto& w : car.wheels()) {
    EXPECT_TRUE(w.grounded);
    EXPECT_NEAR(w.radPerSec, v / car.wheelRadius, 0.3f);
    // The hub rides on the suspension, one wheel radius above the ground.
    EXPECT_NEAR((o.position() + o.rotation() * w.hub).y, car.wheelRadius, 0.03f);
  }
  // One physics step of spin is the turning speed times the step, in degrees.
  const float before = car.wheels()[2].spinDegrees;
  d.physics.step(eng::Time::kFixedStep);
  float turned = std::fmod(car.wheels()[2].spinDegrees - before + 360.0f, 360.0f);
  EXPECT_NEAR(turned, car.wheels()[2].radPerSec * eng::kRadToDeg * eng::Time::kFixedStep, 0.2f);
  // Steering right: the right front wheel is the inner one and turns further.
  car.setThrottle(0);
  car.setSteering(1);
  d.run(1);
  const auto& wheels = car.wheels();
  EXPECT_GT(wheels[1].steerDegrees, wheels[0].steerDegrees + 2);
  EXPECT_GT(wheels[0].steerDegrees, 10);
  EXPECT_EQ(wheels[2].steerDegrees, 0);
  EXPECT_NEAR((wheels[0].steerDegrees + wheels[1].steerDegrees) / 2, car.steerAngle, 3);
}

TEST(CarController, IndicatorKeysToggleAndTheLampsFlash) {
  DrivingWorld d;
  eng::Input input(d.w);
  d.w.setService(&input);
  auto& car = vehicle::buildVehicle(d.w, "v", vehicle::busPreset(), {0, 1, 0});
  auto press = [&](const char* key) {
    input.pressKey(key);
    d.w.tick(DrivingWorld::kFrame);
    input.releaseKey(key);
    d.w.tick(DrivingWorld::kFrame);
  };
  struct {
    const char* key;
    vehicle::Indicator after;
  } steps[] = {{"q", vehicle::Indicator::Left},   {"q", vehicle::Indicator::Off},
               {"e", vehicle::Indicator::Right},  {"q", vehicle::Indicator::Left},
               {"x", vehicle::Indicator::Hazard}, {"x", vehicle::Indicator::Off}};
  for (auto& s : steps) {
    press(s.key);
    EXPECT_EQ(car.indicator(), s.after) << s.key;
  }
  car.setIndicator(vehicle::Indicator::Right);
  int lit = 0, frames = 0;
  for (; frames < 120; ++frames, d.w.tick(DrivingWorld::kFrame)) lit += car.indicatorLit();
  EXPECT_NEAR(lit, frames / 2, 4);  // on half the time
  car.setIndicator(vehicle::Indicator::Off);
  EXPECT_FALSE(car.indicatorLit());
  input.pressKey("b");
  d.w.tick(DrivingWorld::kFrame);
  EXPECT_TRUE(car.horn);
}

TEST(CarController, TakesItsModelsSettingsAndMassWhenCreated) {
  DrivingWorld d;
  auto& o = d.w.createObject("bus2");
  o.setActive(false);
  o.setPosition({0, 1, 0});
  auto& body = o.addComponent<eng::RigidBody>();
  body.mass = 1000;
  auto& box = o.addComponent<eng::BoxCollider>();
  box.size = {2.5f, 3, 12};
  box.center = {0, 1.9f, 0};
  auto& car = o.addComponent<CarController>();
  car.model = "coach";
  o.setActive(true);
  const vehicle::VehiclePreset& coach = *vehicle::findModel("coach");
  EXPECT_EQ(car.axles, coach.axles);
  EXPECT_EQ(car.drivetrain.gearRatios, coach.drivetrain.gearRatios);
  EXPECT_FLOAT_EQ(body.mass, coach.mass);
  d.run(2);
  EXPECT_EQ(car.wheelsOnGround, 6);

  // An unknown model is one error line, and the authored settings stay.
  auto& other = d.w.createObject("other");
  other.setActive(false);
  other.addComponent<eng::RigidBody>().mass = 1000;
  auto& odd = other.addComponent<CarController>();
  odd.model = "hovercraft";
  other.setActive(true);
  bool reported = false;
  for (const auto& line : d.w.console().lines())
    reported |= line.find("no vehicle model \"hovercraft\"") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_EQ(odd.axles, CarController().axles);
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
  EXPECT_EQ(car.wheelsOnGround, car.wheelCount());
  car.setThrottle(1);
  for (int i = 0; i < 120; ++i) w.tick(DrivingWorld::kFrame);
  EXPECT_GT(car.currentSpeedKmh, 10);
}
