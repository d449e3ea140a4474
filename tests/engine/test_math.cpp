/*
 * Pins down the engine's math conventions through small cases with known answers: which way Euler
 * angles turn, how rotations are blended, how values approach a target and how numbers are written
 * as text. Rotations and most vectors are compared with a tolerance, formatted text exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

using eng::Quat;
using eng::Vec3;

TEST(Math, EulerFollowsTheWorldConvention) {
  // +90 about Y turns forward into right (clockwise seen along +Y... from above in this world).
  EXPECT_TRUE(eng::approxEqual(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right()));
  // A camera at (90, yaw, 0) looks straight down.
  EXPECT_TRUE(eng::approxEqual(Quat::euler(90, 37, 0) * Vec3::forward(), Vec3(0, -1, 0)));
  EXPECT_TRUE(eng::approxEqual(eng::cross(Vec3::right(), Vec3::up()), Vec3::forward()));
}

TEST(Math, EulerRoundTrips) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 5}, {80, 270, 190}, {0, 180, 0}};
  for (Vec3 e : cases) {
    Quat q = Quat::euler(e);
    // Different angle triples can describe the same rotation, so the rotations are compared and
    // not the angles.
    EXPECT_TRUE(eng::approxEqual(Quat::euler(q.eulerAngles()), q)) << eng::formatVec3(e);
  }
  EXPECT_TRUE(eng::approxEqual(Quat::euler(10, 20, 30).eulerAngles(), Vec3(10, 20, 30), 1e-3f));
}

TEST(Math, LookRotationAndSlerp) {
  Quat q = Quat::lookRotation(Vec3(1, 0, 1));
  EXPECT_TRUE(eng::approxEqual(q * Vec3::forward(), Vec3(1, 0, 1).normalized()));
  Quat half = eng::slerp(Quat::identity(), Quat::euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(half.eulerAngles().y, 45, 1e-3);
  // Halfway between two rotations nlerp and slerp agree by symmetry, so both give 45 of the 90
  // degrees.
  EXPECT_NEAR(eng::nlerp(Quat::identity(), Quat::euler(0, 90, 0), 0.5f).eulerAngles().y, 45, 1e-3);
}

TEST(Math, SmoothDampReachesTargetWithoutOvershoot) {
  Vec3 pos{0, 0, 0}, vel{};
  float maxX = 0;
  for (int i = 0; i < 600; ++i) {
    // vel carries the speed from one step to the next, so the same variable must be passed each
    // time. The 600 steps cover ten seconds.
    pos = eng::smoothDamp(pos, Vec3(10, 0, 0), vel, 0.3f, 1.0f / 60);
    maxX = std::max(maxX, pos.x);
  }
  EXPECT_NEAR(pos.x, 10, 1e-3);
  EXPECT_LE(maxX, 10.0f);
}

TEST(Math, TextForms) {
  struct {
    float v;
    const char* text;
  } floats[] = {{75, "75"}, {69.5f, "69.5"}, {0.4f, "0.4"}, {-2.25f, "-2.25"},
                {1.0f / 60, "0.016666668"}, {1e20f, "1e+20"}, {NAN, "NaN"}};
  for (auto& c : floats) EXPECT_EQ(eng::formatFloat(c.v), c.text);
  EXPECT_EQ(eng::formatInt(-42), "-42");
  EXPECT_EQ(eng::formatVec3({1, -2.5f, 0}), "(1.00, -2.50, 0.00)");
  // Ties go to the even neighbour: 2.5 gives 2 while 3.5 gives 4.
  EXPECT_EQ(eng::roundHalfEven(2.5), 2);
  EXPECT_EQ(eng::roundHalfEven(3.5), 4);
  EXPECT_EQ(eng::roundHalfEven(-2.5), -2);
}

TEST(Math, MoveTowardsNeverOvershoots) {
  EXPECT_EQ(eng::moveTowards({0, 0, 0}, {1, 0, 0}, 5), Vec3(1, 0, 0));
  EXPECT_TRUE(eng::approxEqual(eng::moveTowards({0, 0, 0}, {10, 0, 0}, 2), Vec3(2, 0, 0)));
  // The step is a positive size and the target sets the direction, so 0 moves to -1.
  EXPECT_FLOAT_EQ(eng::moveTowardsf(0, -3, 1), -1);
}
