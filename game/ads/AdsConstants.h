// Ad counters, class-level, starting at 0.
#pragma once

#include <cstdint>

// Holds four integer counters shared by the whole process; the deleted constructor rules out
// instances.
class AdsConstants {
 public:
  AdsConstants() = delete;

  static std::int32_t firstiAdCounter;
  static std::int32_t secondiAdCounter;
  static std::int32_t firstrAdCounter;
  static std::int32_t secondrAdCounter;
};
