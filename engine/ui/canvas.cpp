/*
 * Turns a window size into a canvas's UI scale and registers the canvas fields and the match
 * mode's names.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace eng {

float Canvas::scaleFor(float windowWidth, float windowHeight) const {
  // Also keeps zero and negative sizes away from the divisions and logarithms below.
  if (referenceWidth <= 0 || referenceHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
    return 1;
  const float sw = windowWidth / referenceWidth, sh = windowHeight / referenceHeight;
  if (screenMatchMode == ScreenMatchMode::Expand) {
    // Capped at the reference width, so a larger minimum has no effect. With a 1920x1080 reference
    // and a minimum of 1440, a 1024x768 window gets min(1024/1440, 768/1080), about 0.71; without
    // the minimum it gets 0.53.
    const float narrowest =
        minimumWidth > 0 ? std::min(minimumWidth, referenceWidth) : referenceWidth;
    return std::min(windowWidth / narrowest, sh);
  }
  if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(sw, sh);
  // Blended in log space, so 0.5 between a 2x and a 0.5x scale gives 1x.
  float lw = std::log2(sw);
  float lh = std::log2(sh);
  return std::exp2(lerpf(lw, lh, matchWidthOrHeight));
}

}  // namespace eng

const eng::EnumInfo& eng::EnumTraits<eng::ScreenMatchMode>::info() {
  static const EnumInfo i{"ScreenMatchMode",
                          {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}}};
  return i;
}

namespace eng {

ENG_COMPONENT(Canvas) {
  t.field("referenceWidth", &Canvas::referenceWidth);
  t.field("referenceHeight", &Canvas::referenceHeight);
  t.field("screenMatchMode", &Canvas::screenMatchMode);
  t.field("minimumWidth", &Canvas::minimumWidth);
  t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace eng
