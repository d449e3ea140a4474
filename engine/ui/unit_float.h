// A float kept within 0..1: fill amounts, scroll bar values, volumes. Every way of setting it
// (code, scene files, scripts) clamps; NaN reads as 0.
#pragma once

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace eng {

class UnitFloat {
 public:
  constexpr UnitFloat() = default;
  UnitFloat(float v) : v_(clamp(v)) {}  // NOLINT: reads like the float it stands for
  operator float() const { return v_; }
  UnitFloat& operator=(float v) {
    v_ = clamp(v);
    return *this;
  }
  UnitFloat& operator+=(float d) { return *this = v_ + d; }
  UnitFloat& operator-=(float d) { return *this = v_ - d; }
  float value() const { return v_; }

  static float clamp(float v) { return std::isnan(v) ? 0.0f : clamp01(v); }

 private:
  float v_ = 0;
};

template <>
struct FieldTraits<UnitFloat> {
  static const FieldType& type() { return FieldTraits<float>::type(); }
  static void set(UnitFloat& m, const FieldValue& v) {
    float f = 0;
    FieldTraits<float>::set(f, v);
    m = f;
  }
  static FieldValue get(const UnitFloat& m) { return FieldValue::ofFloat(m.value()); }
};

}  // namespace eng
