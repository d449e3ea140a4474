// A path authored in the scene: an ordered list of point objects, or (when the list is empty) the
// path object's own children in their order. Followers read the points' world positions.
#pragma once

#include <cstdint>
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
  // The geometry of the path, built at most once per frame and shared by every follower; points
  // moved during a frame are seen from the next frame on (or at once after invalidate()).
  const PathGeometry& geometry() const;
  void invalidate() { cachedFrame_ = kNever; }

 private:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  mutable PathGeometry cache_;
  mutable std::uint64_t cachedFrame_ = kNever;
};

}  // namespace waypoints
