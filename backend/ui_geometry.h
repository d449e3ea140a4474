// The shapes the UI painter fills: the part of an image's rectangle that its fill amount shows.
#pragma once

#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/rect_placement.h"

namespace backend {

// Triangles as (x, y) pairs, three points each, covering the part of `r` shown by `amount` (0..1)
// of `method`: horizontal fills from the left, vertical from the bottom, radial 90 sweeps
// clockwise from the top about the lower-left corner, radial 180 from the left about the bottom
// centre, radial 360 from the top about the centre.
std::vector<float> fillTriangles(const eng::UiRect& r, eng::FillMethod method, float amount);

// The area the triangles cover (for checks).
float trianglesArea(const std::vector<float>& xy);

}  // namespace backend
