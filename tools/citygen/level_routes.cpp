// level_routes: lays the levels' routes on the city's lane graph for the level generator.
//
//   build/default/tools/level_routes [CITY] < requests.json > routes.json
//
// CITY defaults to scenes/city.json. Each request is {"id", "from": [x, z], "heading": degrees
// clockwise from north, "via": [[x, z], ...]}, in the city's frame; the answer for it is {"id",
// "points": [[x, y, z], ...], "legs": [index of the point where each via is reached], "length",
// "legLengths", "turns"}: the shortest walk on the lanes from the start, leaving the way it
// faces, through each via point in order. A request the lanes cannot join is an error (exit 1,
// naming the request and the leg), so a level is never written with a route that is not there.
#include <cmath>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/world/city_data.h"
#include "engine/world/lane_graph.h"
#include "engine/world/lane_route.h"
#include "engine/world/road_shape.h"

namespace {

using eng::Vec3;

double flat(Vec3 d) {
  return std::hypot(d.x, d.z);
}

double round2(double v) {
  return std::round(v * 100) / 100;
}

// Bends of more than 45 degrees: the heading is compared over 24 m of route, and a bend counts
// once however long it takes.
int countTurns(const std::vector<Vec3>& points) {
  std::vector<double> along{0};
  for (size_t i = 1; i < points.size(); ++i)
    along.push_back(along.back() + flat(points[i] - points[i - 1]));
  auto headingAt = [&](size_t i) {
    const size_t j = std::min(i + 1, points.size() - 1), k = j == i ? i - 1 : i;
    const Vec3 d = points[j] - points[k];
    return std::atan2(d.x, d.z);
  };
  int turns = 0;
  size_t i = 0;
  while (i + 1 < points.size()) {
    size_t j = i;
    while (j + 1 < points.size() && along[j] - along[i] < 24) ++j;
    double dh = std::fabs(headingAt(j) - headingAt(i)) * eng::kRadToDeg;
    if (dh > 180) dh = 360 - dh;
    if (dh > 45) {
      ++turns;
      i = j;
    } else {
      ++i;
    }
  }
  return turns;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cityPath = argc > 1 ? argv[1] : "scenes/city.json";
  try {
    const eng::city::CityData city = eng::city::loadCity(cityPath);
    const eng::city::RoadShape roads(city);
    const eng::city::LaneGraph lanes(roads);
    const nlohmann::json requests = nlohmann::json::parse(std::cin);
    nlohmann::json out = nlohmann::json::array();
    for (const auto& r : requests) {
      const std::string id = r.at("id").get<std::string>();
      const auto& from = r.at("from");
      Vec3 at(from.at(0).get<float>(), 0, from.at(1).get<float>());
      const double h = r.value("heading", 0.0) * eng::kDegToRad;
      Vec3 heading(static_cast<float>(std::sin(h)), 0, static_cast<float>(std::cos(h)));
      std::vector<Vec3> points{at};
      std::vector<int> legs;
      std::vector<double> legLengths;
      int leg = 0;
      for (const auto& v : r.at("via")) {
        const Vec3 to(v.at(0).get<float>(), 0, v.at(1).get<float>());
        const std::vector<Vec3> walk = eng::city::routeOnLanes(lanes, at, to, heading);
        if (walk.size() < 2) {
          std::cerr << "level_routes: " << id << ": no way on the lanes for leg " << leg + 1
                    << " to (" << to.x << ", " << to.z << ")\n";
          return 1;
        }
        double length = 0;
        for (const Vec3& p : walk) {
          if (flat(p - points.back()) < 0.5) continue;
          length += flat(p - points.back());
          points.push_back(p);
        }
        legs.push_back(static_cast<int>(points.size()) - 1);
        legLengths.push_back(round2(length));
        const Vec3 last = walk[walk.size() - 1] - walk[walk.size() - 2];
        if (flat(last) > 1e-3) heading = Vec3(last.x, 0, last.z).normalized();
        at = to;
        ++leg;
      }
      double total = 0;
      for (double l : legLengths) total += l;
      nlohmann::json pts = nlohmann::json::array();
      for (const Vec3& p : points) pts.push_back({round2(p.x), round2(p.y), round2(p.z)});
      out.push_back({{"id", id},
                     {"points", pts},
                     {"legs", legs},
                     {"length", round2(total)},
                     {"legLengths", legLengths},
                     {"turns", countTurns(points)}});
    }
    std::cout << out.dump() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "level_routes: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
