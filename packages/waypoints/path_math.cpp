/*
 * Measures a polyline by distance along it. The constructor records where each segment starts and
 * the total length; at() searches those starts to turn a distance into a point, and closest() goes
 * from a point back to a distance. lookAheadTarget() chains the two.
 */
#include "packages/waypoints/path_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace waypoints {

PathGeometry::PathGeometry(std::vector<eng::Vec3> points, bool closed)
    : points_(std::move(points)), closed_(closed) {
  std::size_t n = segmentCount();
  starts_.reserve(n);
  for (std::size_t s = 0; s < n; ++s) {
    starts_.push_back(total_);
    total_ += eng::distance(points_[s], segEnd(s));
  }
}

std::size_t PathGeometry::segmentCount() const {
  if (points_.size() < 2) return 0;
  // Closing a path adds one segment: four points give 4 segments closed, 3 open.
  return closed_ ? points_.size() : points_.size() - 1;
}

PathPoint PathGeometry::at(float distance) const {
  PathPoint r;
  if (points_.empty()) return r;
  std::size_t n = segmentCount();
  if (n == 0 || total_ <= 0) {
    r.point = points_.front();
    return r;
  }
  if (closed_) {
    distance = std::fmod(distance, total_);
    // fmod keeps its input's sign: on a 10 m loop, -3 stays -3 and becomes 7 here.
    if (distance < 0) distance += total_;
  } else {
    distance = eng::clampf(distance, 0, total_);
  }
  // The last segment whose start is at or before the distance; zero-length segments are skipped
  // so the direction is always that of a real segment.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), distance);
  // The first start is 0 and the distance is not negative, so the subtraction cannot wrap below
  // zero. With starts 0, 4, 9 and distance 5, the search stops at 9 and s is 1.
  std::size_t s = static_cast<std::size_t>(it - starts_.begin()) - 1;
  while (s + 1 < n && eng::distance(points_[s], segEnd(s)) <= 0) ++s;
  eng::Vec3 a = points_[s], b = segEnd(s);
  float len = eng::distance(a, b);
  float t = len > 0 ? (distance - starts_[s]) / len : 0;
  r.point = eng::lerp(a, b, t);
  r.direction = (b - a).normalized();
  r.segment = s;
  r.distanceAlong = distance;
  return r;
}

PathPoint PathGeometry::closest(eng::Vec3 p) const {
  PathPoint best;
  if (points_.empty()) return best;
  std::size_t n = segmentCount();
  if (n == 0) {
    best.point = points_.front();
    return best;
  }
  float bestD2 = std::numeric_limits<float>::infinity();
  for (std::size_t s = 0; s < n; ++s) {
    eng::Vec3 a = points_[s], b = segEnd(s);
    eng::Vec3 ab = b - a;
    float l2 = ab.lengthSquared();
    float t = l2 > 0 ? eng::clamp01(eng::dot(p - a, ab) / l2) : 0;
    eng::Vec3 q = a + ab * t;
    float d2 = (p - q).lengthSquared();
    // The strict comparison lets the earlier segment win a tie, as at a shared corner.
    if (d2 < bestD2) {
      bestD2 = d2;
      best.point = q;
      best.direction = ab.normalized();
      best.segment = s;
      best.distanceAlong = starts_[s] + std::sqrt(l2) * t;
    }
  }
  return best;
}

PathPoint PathGeometry::lookAheadTarget(eng::Vec3 p, float lookAhead) const {
  return at(closest(p).distanceAlong + lookAhead);
}

}  // namespace waypoints
