// A level's way through the city: the polyline on the lane graph from the level's start through
// each of its objectives in order, as the level's author laid it out. The minimap draws it, the
// objective arrow points along it and the autopilot drives it. The level generator writes the
// points (world positions, a point every few metres); `legs` holds the index of the point where
// each objective is reached, so the route's part for the objective in play is known.
#pragma once

#include <vector>

#include "engine/core/world.h"

class LevelRoute : public eng::Component {
 public:
  // Scene fields, in declared order.
  std::vector<eng::Vec3> points;
  // The objectives in the order the route reaches them (stops, fuel stations, a trailer's
  // coupling point, the end point).
  std::vector<eng::Handle<eng::GameObject>> objectives;
  // For each objective, the index into `points` where the route reaches it.
  std::vector<int> legs;
  float length = 0;  // metres along the points
  int turns = 0;     // bends of more than 45 degrees at junctions

  // The length of the polyline between points `from` and `to` (indices, clamped).
  float lengthBetween(size_t from, size_t to) const;
  // The points of the route's leg that ends at objective `k` (from the previous objective, or
  // the start); empty when there is no such leg.
  std::vector<eng::Vec3> leg(size_t k) const;
  // The leg of the first objective in `objectives` that is active in the hierarchy; -1 when
  // none is.
  int currentLeg() const;
};
