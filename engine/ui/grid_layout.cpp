/*
 * Computes the rectangle and visibility of each grid cell without changing the component. The
 * order matters: cell size decides the columns, columns the rows, and the rows' height whether the
 * grid scrolls.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"

namespace eng {

GridLayout::Placement GridLayout::place(const UiRect& area, size_t count, float pixelsPerUnit,
                                        float scroll) const {
  Placement p;
  float cw = std::max(cellSize.x, 1.0f), ch = std::max(cellSize.y, 1.0f);
  // At 0.5 pixels per unit a 170-unit cell is 85 pixels tall; a minimum of 102 grows 220x170 to
  // 264x204.
  if (minCellPixels > 0 && pixelsPerUnit > 0 && ch * pixelsPerUnit < minCellPixels) {
    const float grow = minCellPixels / (ch * pixelsPerUnit);
    cw *= grow;
    ch *= grow;
  }
  const float sx = std::max(spacing.x, 0.0f), sy = std::max(spacing.y, 0.0f);
  // n cells have n - 1 gaps, so one gap is added to the width: 1340 gives 1400 / 280 = 5 columns,
  // 1339 gives 4.
  const int fit = static_cast<int>(std::floor((area.width + sx) / (cw + sx)));
  p.columns = std::clamp(fit, 1, std::max(columns, 1));
  // Rounds up: 7 cells in 5 columns make 2 rows.
  p.rows = static_cast<int>((count + p.columns - 1) / p.columns);
  const float height = p.rows > 0 ? p.rows * ch + (p.rows - 1) * sy : 0;
  p.scrolls = height > area.height + 0.5f;
  p.shownShare = p.scrolls && height > 0 ? std::clamp(area.height / height, 0.0f, 1.0f) : 1;
  const float offset = p.scrolls ? clamp01(scroll) * (height - area.height) : 0;
  // Rows that fit stand in the middle of the area; rows that scroll start at its top.
  const float top = p.scrolls ? area.y + area.height + offset : area.y + (area.height + height) / 2;
  const float eps = 0.5f;
  for (size_t i = 0; i < count; ++i) {
    const int row = static_cast<int>(i) / p.columns, col = static_cast<int>(i) % p.columns;
    // The last row may be shorter and is centred by its own width.
    const int inRow = std::min<int>(p.columns, static_cast<int>(count) - row * p.columns);
    const float rowWidth = inRow * cw + (inRow - 1) * sx;
    UiRect r;
    r.width = cw;
    r.height = ch;
    r.x = area.x + (area.width - rowWidth) / 2 + col * (cw + sx);
    // y grows upwards, so later rows get smaller values.
    r.y = top - (row + 1) * ch - row * sy;
    p.cells.push_back(r);
    p.shown.push_back(r.y >= area.y - eps && r.y + r.height <= area.y + area.height + eps);
  }
  return p;
}

ENG_COMPONENT(GridLayout) {
  t.field("cellSize", &GridLayout::cellSize);
  t.field("spacing", &GridLayout::spacing);
  t.field("columns", &GridLayout::columns);
  t.field("minCellPixels", &GridLayout::minCellPixels);
  t.field("scrollBar", &GridLayout::scrollBar);
}

}  // namespace eng
