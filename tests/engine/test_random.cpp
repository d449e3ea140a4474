/*
 * Checks that the random generator repeats its sequence for the same seed and stays within its
 * ranges, and that a world provides one shared generator on request.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/core/world.h"

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  eng::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    std::uint64_t x = a.next();
    EXPECT_EQ(x, b.next());
    differs |= x != c.next();
  }
  EXPECT_TRUE(differs);

  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = a.rangeInt(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = a.rangeFloat(5, 2);  // bounds in either order
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 5.0f);
  }
  // The upper bound is excluded, so -2 to 3 yields the five values -2 to 2.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(a.rangeInt(4, 4), 4);
  // An empty or reversed integer range gives its first bound.
  EXPECT_EQ(a.rangeInt(4, 1), 4);
  EXPECT_FALSE(a.chance(0));
  EXPECT_TRUE(a.chance(1));

  // Reseeding restarts the sequence, however many numbers were drawn before.
  a.reseed(42);
  eng::Random fresh(42);
  EXPECT_EQ(a.next(), fresh.next());
}

TEST(Random, TheWorldServiceIsMadeOnFirstUse) {
  eng::World w;
  eng::Random& r = eng::random();
  EXPECT_EQ(&r, w.service<eng::Random>());
  EXPECT_EQ(r.seed(), 0u);
  EXPECT_EQ(&eng::random(), &r);
}
