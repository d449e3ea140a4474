// Path-following math on a polyline of points, independent of any component, so that the
// follower and the headless autopilot share it.
//
// A path is an ordered list of points; a closed path also runs from the last point back to the
// first. Distances are measured along the path from its first point.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace waypoints {

// Where a distance along the path, or a query's closest point, falls.
struct PathPoint {
  eng::Vec3 point;          // the point on the path
  eng::Vec3 direction;      // unit direction of the segment it lies on (zero for < 2 points)
  std::size_t segment = 0;  // segment index: from point `segment` to the next one
  float distanceAlong = 0;  // distance from the path's first point
};

class PathGeometry {
 public:
  PathGeometry() = default;
  PathGeometry(std::vector<eng::Vec3> points, bool closed);

  const std::vector<eng::Vec3>& points() const { return points_; }
  bool closed() const { return closed_; }
  std::size_t segmentCount() const;
  // Total length (0 for fewer than 2 points).
  float length() const { return total_; }

  // The point at `distance` along the path. A closed path wraps the distance around its length;
  // an open one clamps it to 0..length.
  PathPoint at(float distance) const;
  // The point of the path closest to `p` (the first such point when several are equally close).
  PathPoint closest(eng::Vec3 p) const;
  // The point `lookAhead` further along the path than the point closest to `p`: the target a
  // steering controller aims at.
  PathPoint lookAheadTarget(eng::Vec3 p, float lookAhead) const;

 private:
  eng::Vec3 segEnd(std::size_t s) const { return points_[(s + 1) % points_.size()]; }
  std::vector<eng::Vec3> points_;
  std::vector<float> starts_;  // distance at the start of each segment
  bool closed_ = false;
  float total_ = 0;
};

}  // namespace waypoints
