// A UI image: a sprite (by texture name, or a plain rectangle when empty) tinted with a colour
// and alpha, drawn filled up to `fillAmount` along `fillMethod`. The fill amount always stays
// within 0..1, however it is set.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/render/color.h"
#include "engine/ui/unit_float.h"

namespace eng {

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
template <>
struct EnumTraits<FillMethod> {
  static const EnumInfo& info();
};

class Image : public Component {
 public:
  Color color = Color::white();
  std::string sprite;
  UnitFloat fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;

  void setFillAmount(float f) { fillAmount = f; }
  void setAlpha(float a) { color.a = a; }
};

}  // namespace eng
