// A crash shakes the gamepad: a bus driven into a wall asks for a rumble; standing and rolling
// on the ground do not.
#include <gtest/gtest.h>

#include "driving_world.h"
#include "engine/input/input.h"
#include "packages/vehicle/crash_rumble.h"

using test::DrivingWorld;

TEST(CrashRumble, AHitIntoAWallRumblesByItsSpeed) {
  DrivingWorld d;
  eng::Input input(d.w);
  d.w.setService(&input);
  auto& car = vehicle::buildVehicle(d.w, "bus", vehicle::busPreset(), {0, 1, 0});
  auto& rumble = car.gameObject().addComponent<vehicle::CrashRumble>();
  auto& wall = d.w.createObject("Wall");
  wall.setActive(false);
  wall.setPosition({0, 2, 40});
  wall.addComponent<eng::BoxCollider>().size = {20, 4, 1};
  wall.setActive(true);

  float strength = 0, seconds = 0;
  d.run(1.5);  // settling on the wheels is no crash
  EXPECT_FALSE(input.takeRumble(strength, seconds));
  input.setThrottle(1);
  const double took = d.runUntil([&] { return input.takeRumble(strength, seconds); }, 15);
  ASSERT_GT(took, 0) << "no rumble";
  EXPECT_GT(car.gameObject().position().z, 25);  // at the wall, not on the way
  EXPECT_GE(strength, 0.25f);
  EXPECT_FLOAT_EQ(seconds, rumble.seconds);

  EXPECT_EQ(rumble.strengthFor(1.9f), 0);
  EXPECT_FLOAT_EQ(rumble.strengthFor(2), 0.25f);
  EXPECT_FLOAT_EQ(rumble.strengthFor(6), 0.5f);
  EXPECT_FLOAT_EQ(rumble.strengthFor(40), 1);
  EXPECT_EQ(rumble.strengthFor(NAN), 0);
}
