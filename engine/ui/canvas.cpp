#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace eng {

float Canvas::scaleFor(float windowWidth, float windowHeight) const {
  if (referenceWidth <= 0 || referenceHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
    return 1;
  // Blended in log space, so 0.5 between a 2x and a 0.5x scale gives 1x.
  float lw = std::log2(windowWidth / referenceWidth);
  float lh = std::log2(windowHeight / referenceHeight);
  return std::exp2(lerpf(lw, lh, matchWidthOrHeight));
}

ENG_COMPONENT(Canvas) {
  t.field("referenceWidth", &Canvas::referenceWidth);
  t.field("referenceHeight", &Canvas::referenceHeight);
  t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace eng
