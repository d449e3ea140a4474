// Routes on the lane graph between two points of the city (in the city's own frame): the walk a
// driver takes, as points along the lanes, from a lane beside `from` running the way `heading`
// points (any way when it is zero) to a lane beside `to`, ending at `to` itself.
#pragma once

#include <vector>

#include "engine/world/lane_graph.h"

namespace eng::city {

// Empty when no lane walk joins them.
std::vector<Vec3> routeOnLanes(const LaneGraph& graph, Vec3 from, Vec3 to, Vec3 heading = Vec3());

}  // namespace eng::city
