// A level's route on the lane graph: a route laid along the lanes passes, and each way of leaving
// them (a jump, a point off the road, driving against the traffic, a move no junction allows) is
// named with the points it happens at; a point inside a building is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/world/city_checks.h"
#include "engine/world/city_fixture.h"
#include "engine/world/city_geometry.h"
#include "engine/world/city_props.h"

using namespace eng::city;

namespace {

struct SmallCity {
  CityData data = parseCity(test::smallCityText());
  RoadShape roads{data};
  LaneGraph lanes{roads};

  const Lane& lane(int segment, int direction) const {
    for (const Lane& l : lanes.lanes())
      if (l.segment == segment && l.direction == direction && l.index == 0) return l;
    throw std::runtime_error("no such lane");
  }
  // The points of the lanes of a shortest walk between two segments' kerb lanes.
  std::vector<eng::Vec3> walk(int fromSegment, int toSegment) const {
    std::vector<eng::Vec3> out;
    for (int id : lanes.route(lane(fromSegment, 1).id, lane(toSegment, 1).id))
      for (const eng::Vec3& p : lanes.lanes()[size_t(id)].points)
        if (out.empty() || (p - out.back()).length() > 0.5f) out.push_back(p);
    return out;
  }
};

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += s + "\n";
  return out;
}

}  // namespace

TEST(RouteChecks, ARouteAlongTheLanesPassesAndEachWayOffThemIsNamed) {
  const SmallCity c;
  // East along First, straight over the junction onto the avenue, and on to the last street.
  const std::vector<eng::Vec3> good = c.walk(1, 4);
  ASSERT_GT(good.size(), 40u);
  EXPECT_EQ(joined(checkRoute(c.lanes, good, {0, good.size() - 1})), "");

  struct Case {
    const char* what;
    std::vector<eng::Vec3> points;
    const char* says;
  };
  std::vector<Case> cases;
  {
    auto p = good;  // 30 m of points left out
    const size_t mid = p.size() / 2;
    p.erase(p.begin() + long(mid), p.begin() + long(mid) + 8);
    cases.push_back({"a jump", p, "apart (a jump; at most 10 m)"});
  }
  {
    auto p = good;  // one point pushed off the road
    p[p.size() / 2].z -= 15;
    cases.push_back({"off the road", p, "from the nearest lane (at most 3 m)"});
  }
  {
    auto p = good;  // the same way, driven backwards
    std::reverse(p.begin(), p.end());
    cases.push_back({"against the traffic", p, "runs against the traffic of lane 0 of segment"});
  }
  {
    // East along First, then a turn on the spot back west: no U-turn away from a dead end.
    std::vector<eng::Vec3> p;
    for (const eng::Vec3& q : c.lane(1, 1).points)
      if (q.x < 70) p.push_back(q);
    for (const eng::Vec3& q : c.lane(1, -1).points)
      if (q.x < 70) p.push_back(q);
    cases.push_back({"a turn no junction allows", p,
                     "the route leaves the lane graph: no move leads from lane 0 of segment 1 "
                     "to lane 0 of segment 1 (back)"});
  }
  for (const Case& k : cases) {
    const std::string all = joined(checkRoute(c.lanes, k.points, {0, k.points.size() - 1}));
    EXPECT_NE(all.find(k.says), std::string::npos) << k.what << ":\n" << all;
  }

  // The way into a bay by an objective may leave the lanes.
  auto bay = good;
  bay.back().z -= 6;
  EXPECT_EQ(joined(checkRoute(c.lanes, bay, {0, bay.size() - 1})), "");
  // Many faults of a kind: three named, then a count.
  std::vector<eng::Vec3> far;
  for (int i = 0; i < 20; ++i) far.push_back({float(i * 5), 0, 150});
  const std::vector<std::string> lines = checkRoute(c.lanes, far, {});
  ASSERT_EQ(lines.size(), 4u) << joined(lines);
  EXPECT_EQ(lines.back(), "and 17 more points off the lanes");
}

TEST(RouteChecks, APointInsideABuildingOrASolidPropIsFound) {
  const SmallCity c;
  const CityGeometry g = buildCityGeometry(c.data, c.roads, cityProps(c.data, c.roads));
  // The house lot at (50, 30), 16 x 18 m.
  EXPECT_NE(solidAt(g.boxes, {50, 0.6f, 30}), nullptr);
  EXPECT_NE(solidAt(g.boxes, {53, 0.6f, 33}), nullptr);
  EXPECT_EQ(solidAt(g.boxes, {50, 0.6f, 0}), nullptr);   // on the street
  EXPECT_EQ(solidAt(g.boxes, {50, 0.6f, 42}), nullptr);  // behind the house
  EXPECT_EQ(solidAt(g.boxes, {50, 30, 30}), nullptr);    // over its roof
}
