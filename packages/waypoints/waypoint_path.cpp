/*
 * Gathers the world positions of the path's point objects and builds from them the geometry that
 * followers share, keeping it until the world's frame count changes.
 */
#include "packages/waypoints/waypoint_path.h"

namespace waypoints {

std::vector<eng::Vec3> WaypointPath::positions() const {
  std::vector<eng::Vec3> out;
  if (points.empty()) {
    for (const eng::GameObject* c : gameObject().children()) out.push_back(c->position());
  } else {
    // A list whose handles are all dead gives no positions; the children stand in only when the
    // list itself is empty.
    for (const auto& p : points)
      if (const eng::GameObject* o = p.get()) out.push_back(o->position());
  }
  return out;
}

const PathGeometry& WaypointPath::geometry() const {
  std::uint64_t frame = world().time().frameCount();
  if (cachedFrame_ != frame) {
    cache_ = PathGeometry(positions(), closed);
    cachedFrame_ = frame;
  }
  return cache_;
}

}  // namespace waypoints

ENG_COMPONENT_NAMED(waypoints::WaypointPath, "WaypointPath") {
  t.field("points", &waypoints::WaypointPath::points);
  t.field("closed", &waypoints::WaypointPath::closed);
  // Counts resolved positions, so a list of three with two dead handles counts as one.
  t.check([](const waypoints::WaypointPath& p, eng::CheckReport& r) {
    r.atLeast("points", p.positions().size(), 2, "a path needs two points");
  });
}
