// Traffic wheels and the object that rides along with the player's vehicle.
#include <gtest/gtest.h>

#include "game/objectives/WheelRotation.h"
#include "game/objectives/moveWithbus.h"
#include "game/support/frames.h"

using gametest::run;

namespace {
// Exercises two components that act on every frame in a bare world: a wheel whose turning step is
// frozen by the length of its first frame, and a rider that waits about a second, picks the object
// tagged "Player" and then keeps to it. The wheel is measured by its angle from the unrotated
// state, the rider by its position and Euler angles.
float turned(const eng::GameObject& o) {
  return eng::angleBetween(eng::Quat::identity(), o.rotation());
}
}  // namespace

TEST(WheelRotation, TurnPerFrameIsFixedByTheFirstFrame) {
  struct Case {
    // The step is 500 degrees per second times the first frame: 0.05 seconds gives 25 degrees.
    double firstFrame;
    float perFrame;  // degrees
  } cases[] = {{0.05, 25.0f}, {1.0 / 60, 500.0f / 60}};
  for (const auto& c : cases) {
    eng::World w;
    auto& wheel = w.createObject("Wheel");
    auto& rot = wheel.addComponent<WheelRotation>();
    rot.speed = 99;  // the scene's value is replaced at start
    w.tick(c.firstFrame);
    EXPECT_FLOAT_EQ(rot.speed, static_cast<float>(c.firstFrame));
    EXPECT_NEAR(turned(wheel), c.perFrame, 1e-3);
    // Later frames of another length turn by the same step, about the wheel's own x axis.
    w.tick(0.1);
    w.tick(1.0 / 120);
    // Three frames of 0.05, 0.1 and 1/120 seconds still add up to three equal steps, 75 degrees in
    // the first case.
    EXPECT_NEAR(turned(wheel), 3 * c.perFrame, 1e-2);
    EXPECT_TRUE(eng::approxEqual(wheel.right(), {1, 0, 0}, 1e-4f));
  }
}

TEST(WheelRotation, DisabledWheelStandsStill) {
  eng::World w;
  auto& wheel = w.createObject("Wheel");
  auto& rot = wheel.addComponent<WheelRotation>();
  w.tick(gametest::kFrame);
  rot.setEnabled(false);
  // Taken after one turning frame, so the wheel must keep its reached angle, not return to the
  // start.
  eng::Quat held = wheel.rotation();
  run(w, 1);
  EXPECT_EQ(wheel.rotation(), held);
}

TEST(moveWithbus, IdleForASecondThenTakesTheVehiclesGroundPlaceAndHeading) {
  eng::World w;
  auto& bus = w.createObject("Bus");
  bus.setTag("Player");
  bus.setPosition({5, 2, 7});
  // The pitch of 10 must not carry over: the rider takes only the heading of 45 and keeps its own
  // roll of 20.
  bus.setEulerAngles({10, 45, 0});
  auto& rider = w.createObject("Rider");
  rider.setPosition({0, 1, 0});
  rider.setEulerAngles({0, 0, 20});
  auto& follow = rider.addComponent<moveWithbus>();
  run(w, 0.9);
  EXPECT_EQ(rider.position(), eng::Vec3(0, 1, 0));
  // Brings the total to 1.1 seconds, just past the one-second wait.
  run(w, 0.2);
  EXPECT_EQ(follow.followed(), &bus);
  // x and z come from the bus, while the height of 1 stays the rider's own.
  EXPECT_TRUE(eng::approxEqual(rider.position(), {5, 1, 7}));
  eng::Vec3 e = rider.eulerAngles();
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 20, 1e-3);
  EXPECT_NEAR(e.x, 0, 1e-3);
}

TEST(moveWithbus, KeepsTheFirstVehicleEvenWhenAnotherTakesTheTag) {
  eng::World w;
  auto& first = w.createObject("First");
  first.setTag("Player");
  auto& rider = w.createObject("Rider");
  auto& follow = rider.addComponent<moveWithbus>();
  run(w, 1.1);
  auto& second = w.createObject("Second");
  second.setTag("Player");
  second.setPosition({50, 0, 50});
  first.setActive(false);
  // Moved while inactive and no longer the only object with the tag, so the rider can follow it
  // only by holding on to the object it found first.
  first.setPosition({3, 0, 4});
  run(w, 0.5);
  EXPECT_EQ(follow.followed(), &first);
  EXPECT_TRUE(eng::approxEqual(rider.position(), {3, 0, 4}));
  // Once the vehicle is destroyed the rider stays where it was.
  w.destroy(first);
  run(w, 0.5);
  // The followed object reads as null once destroyed; the reference named first must not be used
  // from here on.
  EXPECT_EQ(follow.followed(), nullptr);
  EXPECT_TRUE(eng::approxEqual(rider.position(), {3, 0, 4}));
}
