// A colour with alpha, each channel 0..1 by convention (not clamped: the drawing clamps).
// Scene files author it as {"r": 1, "g": 0.5, "b": 0, "a": 1}; members left out keep their value.
#pragma once

#include "engine/core/registry.h"

namespace eng {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;
};

template <>
struct StructTraits<Color> {
  static const char* name() { return "Color"; }
  static void describe(StructBuilder<Color>& b) {
    b.field("r", &Color::r).field("g", &Color::g).field("b", &Color::b).field("a", &Color::a);
  }
};

}  // namespace eng
