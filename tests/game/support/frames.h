// Frame helpers for the game's component tests: a headless world advanced in fixed 1/60 s frames.
#pragma once

#include <cmath>

#include "engine/core/world.h"

namespace gametest {

constexpr double kFrame = 1.0 / 60.0;

// Runs whole frames covering `seconds` of real time.
inline void run(eng::World& w, double seconds, double frame = kFrame) {
  for (long long n = std::llround(seconds / frame); n > 0; --n) w.tick(frame);
}

// Runs frames until `pred` holds; the real time it took, or -1 after `limit` seconds.
template <class P>
double runUntil(eng::World& w, P pred, double limit = 1000, double frame = kFrame) {
  double start = w.time().realtimeSinceStartup();
  while (w.time().realtimeSinceStartup() - start < limit) {
    w.tick(frame);
    if (pred()) return w.time().realtimeSinceStartup() - start;
  }
  return -1;
}

// Whether a console line was written.
inline bool logged(eng::World& w, const std::string& line) {
  for (const auto& l : w.console().lines())
    if (l == line) return true;
  return false;
}

inline int countLogged(eng::World& w, const std::string& line) {
  int n = 0;
  for (const auto& l : w.console().lines()) n += (l == line);
  return n;
}

}  // namespace gametest
