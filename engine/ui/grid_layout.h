// Lays out the active children of its object as the cells of a grid, in order, in rows from the
// top, each row centred across the object's rectangle and the rows centred down it when they fit:
// as many columns as fit (at most `columns`), and cells never smaller on screen than
// `minCellPixels` tall (on a small window they grow, keeping their shape, so fewer fit across).
// When the rows are taller than the rectangle, the grid scrolls by its `scrollBar` (optional; 0
// shows the top row, 1 the bottom), and a cell not wholly inside the rectangle is left out: neither
// drawn nor pressed. The children's own placements are ignored. The backend's UI layout places the
// cells (see GridLayout::place).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/rect_placement.h"
#include "engine/ui/scroll_bar.h"

namespace eng {

class GridLayout : public Component {
 public:
  Vec3 cellSize{220, 170, 0};  // UI units
  Vec3 spacing{60, 50, 0};
  int columns = 5;
  float minCellPixels = 0;
  Handle<ScrollBar> scrollBar;

  struct Placement {
    std::vector<UiRect> cells;  // one per cell, scrolled
    std::vector<bool> shown;    // wholly inside the area
    int columns = 1, rows = 0;
    bool scrolls = false;  // the rows are taller than the area
    float shownShare = 1;  // how much of the rows' height the area shows, 0..1
  };
  // Where `count` cells go in `area` (UI units, `pixelsPerUnit` window pixels each), scrolled to
  // `scroll` (0 top .. 1 bottom).
  Placement place(const UiRect& area, size_t count, float pixelsPerUnit, float scroll) const;
};

}  // namespace eng
