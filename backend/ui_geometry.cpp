/*
 * Builds the triangles for a partly filled rectangle, with y growing upwards. Straight fills are a
 * smaller rectangle. Radial fills are a fan of triangles from an origin in or on the rectangle,
 * whose outer points are found by casting rays to its border.
 */
#include "backend/ui_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace backend {

namespace {

constexpr float kPi = 3.14159265358979323846f;

void rectTriangles(std::vector<float>& out, float x0, float y0, float x1, float y1) {
  out.insert(out.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
}

// Where a ray from (ox, oy) at `angle` (radians, counter-clockwise from +X) leaves `r`.
void boundaryPoint(const eng::UiRect& r, float ox, float oy, float angle, float& px, float& py) {
  float dx = std::cos(angle), dy = std::sin(angle);
  const float inf = std::numeric_limits<float>::infinity();
  // Distances along the ray to the vertical and the horizontal side it heads for; the nearer one
  // is where it leaves. An almost zero component gives infinity instead of a division. From the
  // centre (2, 1) of a 4 x 2 rectangle at angle 0 they are 2 and infinity, so the point is (4, 1).
  float tx = dx > 1e-6f ? (r.x + r.width - ox) / dx : dx < -1e-6f ? (r.x - ox) / dx : inf;
  float ty = dy > 1e-6f ? (r.y + r.height - oy) / dy : dy < -1e-6f ? (r.y - oy) / dy : inf;
  float t = std::min(tx, ty);
  if (!std::isfinite(t) || t < 0) t = 0;
  px = ox + dx * t;
  py = oy + dy * t;
}

// A fan about (ox, oy) from `start` clockwise by `sweep` radians, clipped to the rectangle. The
// rectangle's corners seen from the origin are added as fan points, so the shape is exact.
void fan(std::vector<float>& out, const eng::UiRect& r, float ox, float oy, float start,
         float sweep) {
  if (sweep <= 0) return;
  std::vector<float> angles{start, start - sweep};
  const float corners[4][2] = {
      {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  for (const auto& c : corners) {
    float dx = c[0] - ox, dy = c[1] - oy;
    // A corner at the origin itself has no direction; the quarter fill starts from such a corner.
    if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f) continue;
    float a = std::atan2(dy, dx);
    // Bring it into (start - 2pi, start].
    while (a > start) a -= 2 * kPi;
    while (a <= start - 2 * kPi) a += 2 * kPi;
    // Corners on the two end rays are left out, as those angles are already in the list.
    if (a < start && a > start - sweep) angles.push_back(a);
  }
  // Falling angles put the points in clockwise order, so each neighbouring pair closes one
  // triangle. A full quarter fill of a square has 90, 45 and 0 degrees, hence two triangles.
  std::sort(angles.begin(), angles.end(), std::greater<>());
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    float ax, ay, bx, by;
    boundaryPoint(r, ox, oy, angles[i], ax, ay);
    boundaryPoint(r, ox, oy, angles[i + 1], bx, by);
    out.insert(out.end(), {ox, oy, ax, ay, bx, by});
  }
}

}  // namespace

std::vector<float> fillTriangles(const eng::UiRect& r, eng::FillMethod method, float amount) {
  std::vector<float> out;
  // NaN is caught first because clamp would pass it through, and it would slip past the test for
  // zero below too.
  amount = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0 || r.width <= 0 || r.height <= 0) return out;
  switch (method) {
    case eng::FillMethod::Horizontal:
      rectTriangles(out, r.x, r.y, r.x + r.width * amount, r.y + r.height);
      break;
    case eng::FillMethod::Vertical:
      rectTriangles(out, r.x, r.y, r.x + r.width, r.y + r.height * amount);
      break;
    case eng::FillMethod::Radial90:
      fan(out, r, r.x, r.y, kPi / 2, amount * kPi / 2);
      break;
    case eng::FillMethod::Radial180:
      fan(out, r, r.x + r.width / 2, r.y, kPi, amount * kPi);
      break;
    case eng::FillMethod::Radial360:
      if (amount >= 1) {
        rectTriangles(out, r.x, r.y, r.x + r.width, r.y + r.height);
      } else {
        fan(out, r, r.x + r.width / 2, r.y + r.height / 2, kPi / 2, amount * 2 * kPi);
      }
      break;
  }
  return out;
}

float trianglesArea(const std::vector<float>& p) {
  float area = 0;
  // Half the cross product of two edges, made positive so the winding does not matter. Overlapping
  // triangles count twice.
  for (size_t i = 0; i + 5 < p.size(); i += 6)
    area += std::fabs((p[i + 2] - p[i]) * (p[i + 5] - p[i + 1]) -
                      (p[i + 4] - p[i]) * (p[i + 3] - p[i + 1])) /
            2;
  return area;
}

}  // namespace backend
