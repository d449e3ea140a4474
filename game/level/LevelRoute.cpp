#include "game/level/LevelRoute.h"

#include <algorithm>
#include <cmath>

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
  if (k >= legs.size() || points.empty()) return {};
  const size_t begin = k == 0 ? 0 : static_cast<size_t>(std::max(0, legs[k - 1]));
  const size_t end = std::min(points.size() - 1, static_cast<size_t>(std::max(0, legs[k])));
  if (end < begin) return {};
  return {points.begin() + static_cast<long>(begin), points.begin() + static_cast<long>(end) + 1};
}

int LevelRoute::currentLeg() const {
  for (size_t k = 0; k < objectives.size(); ++k)
    if (const eng::GameObject* o = objectives[k].get(); o && o->activeInHierarchy())
      return static_cast<int>(k);
  return -1;
}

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
    if (!std::is_sorted(r.legs.begin(), r.legs.end()))
      report.fail("legs", "the legs go back along the route");
  });
}
