// What the validator asks of a city: the road graph is one connected network, its lanes are
// consistent (every lane can reach every other, so a route exists between any two places), no
// building, field, forest or park lot lies on a road, and every named place lies on the lane
// graph. Each problem is one line naming the record it is about.
#pragma once

#include <string>
#include <vector>

#include "engine/world/city_data.h"
#include "engine/world/lane_graph.h"
#include "engine/world/road_shape.h"

namespace eng::city {

// How far a place may lie from the nearest lane centre line (a bus bay's stop point lies beside
// the kerb lane).
constexpr double kPlaceReach = 4.5;

std::vector<std::string> checkCity(const CityData& city, const RoadShape& roads,
                                   const LaneGraph& lanes);

}  // namespace eng::city

namespace eng::city {

struct CityBox;

// How a level's route may lie on the lane graph.
struct RouteRules {
  double laneReach = 3.0;  // a route point lies within this of a lane's centre line
  double maxStep = 10.0;   // consecutive points lie at most this far apart
  // Metres of route next to an anchor (the start, an objective) that may leave the lanes: the
  // way into a bus bay, a fuel station's forecourt, a yard.
  double approach = 15.0;
  int maxHops = 3;  // lanes a step may cross (a short connector between two points)
};

// What is wrong with a route (points in the city's frame, in driving order): a gap between two
// points, a point off the lanes, a point that runs against its lane's traffic, a step to a lane
// that no move of the lane graph leads to. `anchors` are the indices of the points the route's
// parts start and end at. At most a few problems of each kind, each one line naming the points.
std::vector<std::string> checkRoute(const LaneGraph& lanes, const std::vector<Vec3>& points,
                                    const std::vector<size_t>& anchors,
                                    const RouteRules& rules = {});

// The box (a building, a solid prop) that holds `p` (the city's frame): within its footprint,
// `margin` metres in from its sides, and between its foot and its top; nullptr when none does.
const CityBox* solidAt(const std::vector<CityBox>& boxes, Vec3 p, double margin = 0.2);

}  // namespace eng::city
