/*
 * Answers where a vehicle is on a level's route and how far it still has to go, and checks that
 * the route fits the city. The legs cut one list of points into stretches that end at the
 * objectives, and legRange is the shared step that turns a leg number into point indices. Callers
 * find the route with running, take its currentLeg, and pass that to progressOn, which gives the
 * nearest stretch and the length left. Distances ignore height. The validation half compares the
 * points with the city's lanes, solids and level start.
 */
#include "game/level/LevelRoute.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/world/city_checks.h"
#include "engine/world/city_geometry.h"
#include "engine/world/city_world.h"
#include "game/level/GameManager.h"

namespace {

// Length on the ground plane, so a slope or a raised marker adds nothing.
float flat(eng::Vec3 d) {
  return std::sqrt(d.x * d.x + d.z * d.z);
}

std::string metres(float m) {
  return std::to_string(std::lround(m)) + " m";
}

// Depth first, the object itself before its children; the first city found wins.
const eng::CityWorld* cityUnder(const eng::GameObject& o) {
  if (const auto* c = o.getComponent<eng::CityWorld>()) return c;
  for (const eng::GameObject* child : o.children())
    if (const eng::CityWorld* c = cityUnder(*child)) return c;
  return nullptr;
}

// The start point GameManager gives `level` (its entry in the start list of the level's list).
const eng::GameObject* startOf(const eng::GameObject& level) {
  // Levels are matched by object identity, at the same index in the paired start list. The result
  // is null when no list holds the level, when its start list is too short, or when the start
  // isn't set.
  for (const GameManager* g : level.world().findAllOfType<GameManager>()) {
    const std::pair<const std::vector<GameManager::Obj>*, const std::vector<GameManager::Obj>*>
        lists[] = {{&g->levels, &g->position_Taxi},
                   {&g->levelsOil, &g->position_Taxi_Oil},
                   {&g->levelsCargo, &g->position_Taxi_Cargo},
                   {&g->levelsFree, &g->position_Taxi_Free}};
    for (const auto& [levels, starts] : lists)
      for (size_t i = 0; i < levels->size() && i < starts->size(); ++i)
        if ((*levels)[i].get() == &level) return (*starts)[i].get();
  }
  return nullptr;
}

}  // namespace

// Only the upper index is clamped; a start index at or past it gives 0.
float LevelRoute::lengthBetween(size_t from, size_t to) const {
  if (points.empty()) return 0;
  to = std::min(to, points.size() - 1);
  float total = 0;
  for (size_t i = from; i < to; ++i) {
    const eng::Vec3 d = points[i + 1] - points[i];
    total += std::sqrt(d.x * d.x + d.z * d.z);
  }
  return total;
}

std::vector<eng::Vec3> LevelRoute::leg(size_t k) const {
  size_t first = 0, last = 0;
  if (!legRange(k, first, last)) return {};
  // The end index is inclusive, hence the + 1. Neighbouring legs share the point where one ends
  // and the next begins.
  return {points.begin() + static_cast<long>(first), points.begin() + static_cast<long>(last) + 1};
}

int LevelRoute::currentLeg() const {
  // The furthest objective in play: an objective done may stay where it is (a trailer's coupling
  // point stays on the trailer) once the next one is switched on.
  for (size_t k = objectives.size(); k-- > 0;)
    if (const eng::GameObject* o = objectives[k].get(); o && o->activeInHierarchy())
      return static_cast<int>(k);
  return -1;
}

// With legs {12, 30}, leg 0 covers points 0 to 12 and leg 1 points 12 to 30. Negative indices
// count as 0 and the end is held to the last point. The outputs may be written even when it
// returns false, so the result has to be tested first.
bool LevelRoute::legRange(size_t k, size_t& first, size_t& last) const {
  if (k >= legs.size() || points.empty()) return false;
  first = k == 0 ? 0 : static_cast<size_t>(std::max(0, legs[k - 1]));
  last = std::min(points.size() - 1, static_cast<size_t>(std::max(0, legs[k])));
  return first <= last;
}

// For a leg that doesn't exist the result is all zeros, which looks like having arrived at its
// end. Passing the previous result's point as the hint keeps a vehicle on its own part of a route
// that crosses or passes close to itself.
LevelRoute::Progress LevelRoute::progressOn(size_t k, eng::Vec3 at, size_t hint) const {
  size_t first = 0, last = 0;
  if (!legRange(k, first, last)) return {};
  // The stretch from point i to i + 1 nearest `at`, and how far along it `at` is.
  auto nearestOn = [&](size_t i, float& into) {
    // The leg's last point begins no stretch of this leg, so it is measured as a single point.
    if (i >= last) {
      into = 0;
      return flat(points[last] - at);
    }
    const eng::Vec3 a = points[i], ab = points[i + 1] - a;
    const float len = flat(ab);
    // Projects the position onto the stretch and holds it between the ends. For a stretch from (0,
    // 0) to (10, 0) and a vehicle at (4, 3), into is 4 and the distance 3. Two points in the same
    // place would divide by zero, so they are treated as one.
    into = len > 0 ? std::clamp(((at.x - a.x) * ab.x + (at.z - a.z) * ab.z) / len, 0.0f, len) : 0;
    return flat(len > 0 ? a + ab * (into / len) - at : a - at);
  };
  // The hint may come from another leg, so it is first brought into this one.
  Progress best{std::clamp(hint, first, last), 0, 0};
  float bestD = nearestOn(best.point, best.into);
  // A little way on from the hint (never back), then, when far from all of that, the whole leg.
  auto look = [&](size_t from, size_t to) {
    for (size_t i = from; i <= to && i <= last; ++i) {
      float into = 0;
      if (const float d = nearestOn(i, into); d < bestD)
        best.point = i, best.into = into, bestD = d;
    }
  };
  // The bounds are fixed before the search moves best.point, so it covers 40 stretches past the
  // hint and no more.
  look(best.point + 1, best.point + 40);
  // More than 15 m from all of those, the vehicle has left the route or the hint is stale. Only
  // then may the result jump anywhere on the leg, backwards included.
  if (bestD > 15) look(first, last);
  // With 40 m from the stretch's first point to the leg's end and 4 m already driven, 36 m are
  // left.
  best.left = std::max(0.0f, lengthBetween(best.point, last) - best.into);
  return best;
}

// With points 5 m apart, 12 m on from point 0 uses up two stretches and ends 2 m into the third.
// When the route runs out first, the result is point end.
eng::Vec3 LevelRoute::pointAhead(size_t i, float metres, size_t end) const {
  if (points.empty()) return {};
  end = std::min(end, points.size() - 1);
  i = std::min(i, end);
  for (; i < end; ++i) {
    const float step = flat(points[i + 1] - points[i]);
    // The second test avoids dividing zero by zero when two points coincide and no distance is
    // left.
    if (step >= metres && step > 0)
      return points[i] + (points[i + 1] - points[i]) * (metres / step);
    metres -= step;
  }
  return points[end];
}

LevelRoute* LevelRoute::running(const eng::World& w) {
  // An opening may hand its level over to a copy of the level's objects and switch the level
  // object off: then the route is the one whose objective is in play.
  LevelRoute* active = nullptr;
  LevelRoute* handedOver = nullptr;
  w.forEachOfType<LevelRoute>([&](LevelRoute* r) {
    // The visit can't be stopped early, so once an active route is found the remaining ones are
    // skipped here.
    if (active || !r->enabled() || r->points.size() < 2) return;
    if (r->isActiveAndEnabled())
      active = r;
    else if (!handedOver && r->currentLeg() >= 0)
      handedOver = r;
  });
  return active ? active : handedOver;
}

// A city below the level's own object wins without a look at the position. The other cities are
// tested by their bounds, in their own local coordinates, so a moved or turned city still matches.
const eng::CityWorld* LevelRoute::cityOf(const eng::GameObject& level, const eng::Vec3* at) {
  if (const eng::CityWorld* c = cityUnder(level)) return c;
  for (const eng::CityWorld* c : level.world().findAllOfType<eng::CityWorld>()) {
    if (!at) return c;
    const eng::CityWorld::CheckView v = c->forChecks();
    const eng::Vec3 p = c->gameObject().inverseTransformPoint(*at);
    if (v.data && p.x >= v.data->minX && p.x <= v.data->maxX && p.z >= v.data->minZ &&
        p.z <= v.data->maxZ)
      return c;
  }
  return nullptr;
}

// An empty text can also mean that the city has no solids loaded, not just that the spot is free.
std::string LevelRoute::solidProblem(const eng::CityWorld& city, eng::Vec3 at) {
  const eng::CityWorld::CheckView v = city.forChecks();
  if (!v.solids) return {};
  const eng::city::CityBox* b =
      eng::city::solidAt(*v.solids, city.gameObject().inverseTransformPoint(at));
  if (!b) return {};
  // The box is stored in the city's coordinates; its centre is turned back into world space so
  // that the message names a place that can be found in the scene.
  const eng::Vec3 c = city.gameObject().transformPoint(b->center);
  return "inside a building or prop of the city (the box at " + std::to_string(std::lround(c.x)) +
         ", " + std::to_string(std::lround(c.z)) + ", " + std::to_string(std::lround(b->size.x)) +
         " x " + std::to_string(std::lround(b->size.z)) + " m)";
}

namespace {

// What the validator asks of a route that has points: it lies on the city's lane graph, its
// length is its points', each objective stands where its leg ends and outside the city's
// solids, and it starts at the level's start.
void checkOnCity(const LevelRoute& r, eng::CheckReport& report) {
  // Needs at least one point, which the caller checks. The tolerance is 1 m or 1 percent,
  // whichever is larger: 1 m for a 50 m route, 6 m for one of 600 m.
  const float measured = r.lengthBetween(0, r.points.size() - 1);
  if (std::fabs(measured - r.length) > std::max(1.0f, 0.01f * measured))
    report.fail("length",
                "the points measure " + metres(measured) + ", the route says " + metres(r.length));
  const eng::CityWorld* city = LevelRoute::cityOf(r.gameObject(), &r.points.front());
  if (!city) {
    report.fail("points", "no CityWorld in the scene holds the route's start");
    return;
  }
  const eng::CityWorld::CheckView view = city->forChecks();
  if (!view.lanes) {
    report.fail("points", "the city " + city->city + " does not load");
    return;
  }
  std::vector<eng::Vec3> local;
  local.reserve(r.points.size());
  // The lane graph is in the city's coordinates, while the route is in world positions.
  for (const eng::Vec3& p : r.points) local.push_back(city->gameObject().inverseTransformPoint(p));
  // The points that matter to the lane check: the route's start, then the end of each leg.
  std::vector<size_t> anchors{0};
  for (int i : r.legs) anchors.push_back(static_cast<size_t>(std::max(0, i)));
  for (const std::string& p : eng::city::checkRoute(*view.lanes, local, anchors))
    report.fail("points", p);

  for (size_t k = 0; k < r.objectives.size(); ++k) {
    const eng::GameObject* o = r.objectives[k].get();
    const std::string name = "objective " + std::to_string(k + 1);
    if (!o) {
      report.fail("objectives", name + " is not set");
      continue;
    }
    const std::string what = name + " (" + o->path() + ")";
    // Leg lists that are too short or point outside the route are reported by the component's
    // check, which still calls this function, so the index is tested again before use.
    if (k < r.legs.size() && r.legs[k] >= 0 && static_cast<size_t>(r.legs[k]) < r.points.size()) {
      const float off = flat(o->position() - r.points[static_cast<size_t>(r.legs[k])]);
      if (off > LevelRoute::kObjectiveReach)
        report.fail("objectives", what + " is " + metres(off) + " from point " +
                                      std::to_string(r.legs[k]) + ", where its leg ends (at most " +
                                      metres(LevelRoute::kObjectiveReach) + ")");
    }
    if (const std::string solid = LevelRoute::solidProblem(*city, o->position()); !solid.empty())
      report.fail("objectives", what + " stands " + solid);
  }
  // A level that no GameManager lists has no start to compare with, so the test is left out.
  if (const eng::GameObject* start = startOf(r.gameObject())) {
    const float off = flat(start->position() - r.points.front());
    if (off > LevelRoute::kStartReach)
      report.fail("points", "the route begins " + metres(off) + " from the level's start (" +
                                start->path() + ", at most " + metres(LevelRoute::kStartReach) +
                                ")");
  }
}

}  // namespace

ENG_COMPONENT(LevelRoute) {
  t.field("points", &LevelRoute::points);
  t.field("objectives", &LevelRoute::objectives);
  t.field("legs", &LevelRoute::legs);
  t.field("length", &LevelRoute::length);
  t.field("turns", &LevelRoute::turns);
  t.check([](const LevelRoute& r, eng::CheckReport& report) {
    if (r.legs.size() != r.objectives.size()) report.fail("legs", "one leg end per objective");
    for (int i : r.legs)
      if (i < 0 || static_cast<size_t>(i) >= r.points.size())
        report.fail("legs", "a leg ends outside the points");
    // Equal neighbours pass, so two objectives may share a point; the later leg is then that
    // single point.
    if (!std::is_sorted(r.legs.begin(), r.legs.end()))
      report.fail("legs", "the legs go back along the route");
    // A route without points skips the city checks, but any leg it has was already reported above
    // as outside the points.
    if (!r.points.empty()) checkOnCity(r, report);
  });
}
