// A path authored in the scene: an ordered list of point objects, or (when the list is empty) the
// path object's own children in their order. Followers read the points' world positions.
#pragma once

#include <vector>

#include "engine/core/world.h"
#include "packages/waypoints/path_math.h"

namespace waypoints {

class WaypointPath : public eng::Component {
 public:
  // The path's points in order; empty means "my children, in order".
  std::vector<eng::Handle<eng::GameObject>> points;
  // The path runs on from its last point back to its first.
  bool closed = true;

  // The points' world positions now (destroyed points are left out).
  std::vector<eng::Vec3> positions() const;
  // The geometry of the path as it stands now.
  PathGeometry geometry() const { return PathGeometry(positions(), closed); }
};

}  // namespace waypoints
