// Where a UI control sits inside its parent's rectangle, in the canvas's reference units (X to
// the right, Y up, origin at the parent's lower-left corner).
//
// The anchors (0..1 of the parent, only x and y used) mark the corners the control's rectangle is
// tied to; `offset` moves the pivot from the anchors' reference point, and `size` is added to the
// anchors' span. With both anchors at (0.5, 0.5) the control is `size` big, centred at `offset`
// from the parent's centre; with anchors (0, 0) and (1, 1) and size (0, 0) it fills the parent.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
  bool contains(float px, float py) const {
    return px >= x && px <= x + width && py >= y && py <= y + height;
  }
};

class RectPlacement : public Component {
 public:
  Vec3 anchorMin{0.5f, 0.5f, 0};
  Vec3 anchorMax{0.5f, 0.5f, 0};
  Vec3 pivot{0.5f, 0.5f, 0};
  Vec3 offset{0, 0, 0};
  Vec3 size{100, 100, 0};

  // The rectangle within `parent`.
  UiRect rectIn(const UiRect& parent) const;
  // The rectangle in canvas reference units: the parents' placements are applied up to the
  // nearest canvas (whose rectangle is its reference resolution).
  UiRect canvasRect() const;
};

}  // namespace eng
