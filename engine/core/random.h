// The one seeded source of every random choice in a run.
//
// The program installs one Random per world (seeded from `--seed`); game code reaches it through
// eng::random(). Runs with the same seed make the same choices, so play-test scripts and soak runs
// are repeatable. The generator is xoshiro256** seeded through splitmix64: fast, and the same
// sequence on every platform (no standard-library distribution is used).
#pragma once

#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { reseed(seed); }

  void reseed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  // 64 uniformly random bits.
  std::uint64_t next();
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int rangeInt(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive] (the bounds may come in either order).
  float rangeFloat(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  float value();
  // True with probability p (0 never, 1 always).
  bool chance(float p);

 private:
  std::uint64_t seed_ = 0;
  std::uint64_t s_[4] = {};
};

// The current world's Random; a world without one gets one seeded with 0.
Random& random();

}  // namespace eng
