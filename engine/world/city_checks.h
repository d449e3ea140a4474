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
