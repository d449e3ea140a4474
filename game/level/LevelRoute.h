// A level's way through the city: the polyline on the lane graph from the level's start through
// each of its objectives in order, as the level's author laid it out. The minimap draws it, the
// objective arrow points along it and the autopilot drives it. The level generator writes the
// points (world positions, a point every few metres); `legs` holds the index of the point where
// each objective is reached, so the route's part for the objective in play is known.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace eng {
class CityWorld;
}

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
  // The leg of the furthest objective in `objectives` that is active in the hierarchy; -1 when
  // none is.
  int currentLeg() const;

  // Where a vehicle at `at` (world) is on leg `k`: the leg's stretch nearest it (from point
  // `point` to the next; looked for a little way on from `hint` first), how far along that
  // stretch it is, and the route's length from there to the leg's end.
  struct Progress {
    size_t point = 0;
    float into = 0;
    float left = 0;
  };
  Progress progressOn(size_t k, eng::Vec3 at, size_t hint = 0) const;
  // The route's position `metres` on from point `i`, no further than point `end`.
  eng::Vec3 pointAhead(size_t i, float metres, size_t end) const;
  // The first and last point index of leg `k` (false when there is no such leg).
  bool legRange(size_t k, size_t& first, size_t& last) const;

  // The running level's route: a LevelRoute with two points or more on an object active in the
  // hierarchy, or else an enabled one whose objective is in play (its level object switched off
  // by an opening's hand-over); nullptr when there is none.
  static LevelRoute* running(const eng::World& w);

  // For the validator. How far an objective may be from the point its leg ends at, and the
  // route's first point from the level's start.
  static constexpr float kObjectiveReach = 8;
  static constexpr float kStartReach = 12;
  // The city a level drives in: a CityWorld under the level's object, else the first of the
  // scene whose area holds `at` (world; any point when `at` is null).
  static const eng::CityWorld* cityOf(const eng::GameObject& level, const eng::Vec3* at = nullptr);
  // "inside a building or prop of the city, the box at (x, z)" when `at` (world) stands in one
  // of the city's solids; empty when it does not or the city has no such data.
  static std::string solidProblem(const eng::CityWorld& city, eng::Vec3 at);
};
