/*
 * Turns one seed into a repeatable stream of numbers: the seed is spread over four state words,
 * which each draw advances. The ranged and chance methods take their bits from next(), so one draw
 * more or less shifts the results that follow. The generator lives as a service of the current
 * world.
 */
#include "engine/core/random.h"

#include <memory>

#include "engine/core/world.h"

namespace eng {

namespace {
std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  // Seed 0 works too: the four words come out different, so the state is never all zero, a state
  // next() could not leave.
  for (auto& s : s_) s = splitmix64(x);
}

std::uint64_t Random::next() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::rangeInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, because INT_MIN to INT_MAX would overflow int.
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  // limit is a multiple of span: for span 6, UINT64_MAX % 6 is 3, so just the top 4 values are
  // redrawn.
  do r = next();
  while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1, so both 0 and 1 can come out.
  return static_cast<float>(next() >> 40) / 16777215.0f;
}

float Random::rangeFloat(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

bool Random::chance(float p) {
  if (p <= 0) return false;
  if (p >= 1) return true;
  // Dividing by 2^24, unlike value(), keeps the quotient below 1.
  return static_cast<float>(next() >> 40) / 16777216.0f < p;
}

Random& random() {
  World& w = World::current();
  if (Random* r = w.service<Random>()) return *r;
  return w.ownService(std::make_unique<Random>(0));
}

}  // namespace eng
