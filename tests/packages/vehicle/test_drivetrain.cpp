// The engine and automatic gearbox on their own: the torque curve, shifting without hunting, the
// shift gap, the torque converter, the governor, engine braking and reverse.
#include <gtest/gtest.h>

#include "packages/vehicle/drivetrain.h"

using vehicle::Drivetrain;
using vehicle::DrivetrainSpec;

namespace {

constexpr float kStep = 0.02f;

// The wheels' turning speed that runs the engine at `rpm` in `gear`.
float wheelsAt(const DrivetrainSpec& s, int gear, float rpm) {
  return rpm / Drivetrain::wheelRpm(s, gear, 1.0f);
}

}  // namespace

TEST(Drivetrain, TorqueCurveIsStraightBetweenItsPointsAndFlatPastItsEnds) {
  DrivetrainSpec s;
  s.torqueRpm = {1000, 2000};
  s.torqueNm = {400, 800};
  struct {
    float rpm, nm;
  } cases[] = {{500, 400}, {1000, 400}, {1500, 600}, {2000, 800}, {3000, 800}};
  for (auto& c : cases) EXPECT_FLOAT_EQ(vehicle::curveTorque(s, c.rpm), c.nm) << c.rpm;
  s.torqueNm.clear();
  EXPECT_EQ(vehicle::curveTorque(s, 1500), 0);
}

TEST(Drivetrain, ShiftsUpThroughEveryGearAsTheWheelsSpeedUpWithoutHunting) {
  DrivetrainSpec s;
  Drivetrain d;
  std::vector<int> gears{d.gear()};
  for (float w = 0; w < wheelsAt(s, 5, s.maxRpm); w += 0.05f) {
    d.step(s, kStep, w, 1);
    if (d.gear() != gears.back()) gears.push_back(d.gear());
    EXPECT_LE(d.rpm(), s.maxRpm + 1);
  }
  EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(d.gearChanges(), 4);
  // And back down through them as the wheels slow, closed throttle.
  for (float w = wheelsAt(s, 5, s.maxRpm); w > 0; w -= 0.05f) d.step(s, kStep, w, 0);
  for (int i = 0; i < 50; ++i) d.step(s, kStep, 0, 0);
  EXPECT_EQ(d.gear(), 1);
  EXPECT_EQ(d.gearChanges(), 8);
}

TEST(Drivetrain, PassesNoTorqueWhileShifting) {
  DrivetrainSpec s;
  Drivetrain d;
  const float w = wheelsAt(s, 1, s.shiftUpRpm + 50);
  EXPECT_EQ(d.step(s, kStep, w, 1), 0);  // the shift starts
  EXPECT_TRUE(d.shifting());
  EXPECT_EQ(d.gear(), 1);
  int steps = 1;
  float torque = 0;
  for (; d.shifting(); ++steps) {
    torque = d.step(s, kStep, w, 1);
    if (d.shifting()) {
      EXPECT_EQ(torque, 0);
    }
  }
  EXPECT_NEAR(static_cast<float>(steps) * kStep, s.shiftSeconds, 1.5f * kStep);
  EXPECT_EQ(d.gear(), 2);
  EXPECT_GT(torque, 0);  // the step that ends the shift drives in the new gear
}

TEST(Drivetrain, PullsAwayFromRestThroughTheConverterAndTheGovernorCapsTheEngine) {
  DrivetrainSpec s;
  Drivetrain d;
  const float gearing = s.gearRatios[0] * s.finalDrive * s.efficiency;
  // Standing, full throttle: the engine runs at its launch speed and the converter multiplies.
  const float standing = d.step(s, kStep, 0, 1);
  EXPECT_FLOAT_EQ(d.rpm(), s.launchRpm);
  EXPECT_NEAR(standing, vehicle::curveTorque(s, s.launchRpm) * s.converterStallRatio * gearing, 1);
  EXPECT_FLOAT_EQ(d.load(), 1);
  // Half throttle: half-way to the launch speed.
  d.step(s, kStep, 0, 0.5f);
  EXPECT_FLOAT_EQ(d.rpm(), (s.idleRpm + s.launchRpm) / 2);
  // At the governed speed in top gear nothing more is given.
  DrivetrainSpec top = s;
  top.gearRatios = {1.0f};
  Drivetrain t;
  EXPECT_EQ(t.step(top, kStep, wheelsAt(top, 1, top.maxRpm), 1), 0);
  EXPECT_EQ(t.load(), 0);
  EXPECT_GT(t.step(top, kStep, wheelsAt(top, 1, top.maxRpm - 200), 1), 0);
}

TEST(Drivetrain, ClosedThrottleBrakesAgainstTheWheelsAboveIdleOnly) {
  DrivetrainSpec s;
  s.gearRatios = {1.0f};
  Drivetrain d;
  const float fast = wheelsAt(s, 1, s.maxRpm);
  EXPECT_NEAR(d.step(s, kStep, fast, 0), -s.engineBrakeNm * s.finalDrive * s.efficiency, 1);
  EXPECT_GT(d.step(s, kStep, -fast, 0), 0);  // rolling backwards: against that motion
  EXPECT_EQ(d.step(s, kStep, wheelsAt(s, 1, s.idleRpm * 0.5f), 0), 0);
  EXPECT_FLOAT_EQ(d.rpm(), s.idleRpm);  // the converter opens: no stall
}

TEST(Drivetrain, ReverseDrivesBackwardsAndCountsAsAGearChange) {
  DrivetrainSpec s;
  Drivetrain d;
  d.setReverse(true);
  EXPECT_EQ(d.gear(), -1);
  EXPECT_TRUE(d.reverse());
  EXPECT_LT(d.step(s, kStep, 0, 1), 0);
  // It never shifts on its own in reverse.
  for (int i = 0; i < 100; ++i) d.step(s, kStep, -wheelsAt(s, -1, s.maxRpm - 150), 1);
  EXPECT_EQ(d.gear(), -1);
  d.setReverse(true);  // already: no change
  d.setReverse(false);
  EXPECT_EQ(d.gear(), 1);
  EXPECT_EQ(d.gearChanges(), 2);
}
