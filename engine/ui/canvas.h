// A UI root: the controls below it are laid out in its reference resolution, which the backend
// scales to the window.
#pragma once

#include "engine/core/component.h"

namespace eng {

class Canvas : public Component {
 public:
  // Reference resolution in UI units.
  float referenceWidth = 1920;
  float referenceHeight = 1080;
  // 0 scales with the window's width, 1 with its height, between: a blend.
  float matchWidthOrHeight = 0.5f;
  // Canvases with a higher order draw on top.
  int sortingOrder = 0;

  // The UI scale for a window of this size.
  float scaleFor(float windowWidth, float windowHeight) const;
};

}  // namespace eng
