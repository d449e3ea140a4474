// A level's route as the validator sees it, in small scenes on a small city: a route on the
// lanes from the level's start to its objective passes (also in a city moved away from the
// origin), and each fault is named with the level's path and why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/scene_validator.h"
#include "engine/world/city_fixture.h"
#include "engine/world/lane_graph.h"
#include "game/level/LevelRoute.h"

namespace {

using eng::Vec3;

// Along First (segment 1) east, over the junction and down the avenue to the last street.
std::vector<Vec3> lanePoints() {
  const eng::city::CityData data = eng::city::parseCity(test::smallCityText());
  const eng::city::RoadShape roads(data);
  const eng::city::LaneGraph lanes(roads);
  auto kerb = [&](int segment) {
    for (const auto& l : lanes.lanes())
      if (l.segment == segment && l.direction == 1 && l.index == 0) return l.id;
    return -1;
  };
  std::vector<Vec3> out;
  for (int id : lanes.route(kerb(1), kerb(4)))
    for (const Vec3& p : lanes.lanes()[size_t(id)].points)
      if (out.empty() || (p - out.back()).length() > 0.5f) out.push_back(p);
  return out;
}

float lengthOf(const std::vector<Vec3>& p) {
  float len = 0;
  for (size_t i = 1; i < p.size(); ++i) len += std::hypot(p[i].x - p[i - 1].x, p[i].z - p[i - 1].z);
  return len;
}

std::string json(Vec3 v) {
  std::ostringstream s;
  s.precision(9);
  s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return s.str();
}

struct Level {
  std::vector<Vec3> points = lanePoints();
  std::vector<Vec3> objectives;  // positions; default: the last point
  std::vector<int> legs;         // default: the last point
  float length = -1;             // default: the points'
  Vec3 start{};                  // default: the first point
  bool startSet = false;
  Vec3 cityAt{};
};

// The problems of the level's route and of its start, as "Type.field: message" lines.
std::string problems(Level l) {
  // A folder per test: the tests may run at the same time.
  const std::string dir = std::string(CITYHAUL_BINARY_DIR) + "/level_route/" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/small.json") << test::smallCityText();
  for (Vec3& p : l.points) p = p + l.cityAt;
  if (l.objectives.empty()) l.objectives.push_back(l.points.back());
  if (l.legs.empty()) l.legs.push_back(int(l.points.size()) - 1);
  if (l.length < 0) l.length = lengthOf(l.points);
  if (!l.startSet) l.start = l.points.front() + Vec3(0, 0.6f, 0);
  std::string points, objectives, stops, legs;
  for (const Vec3& p : l.points) points += (points.empty() ? "" : ", ") + json(p);
  for (size_t k = 0; k < l.objectives.size(); ++k) {
    const std::string name = "Stop " + std::to_string(k + 1);
    objectives += std::string(k ? ", " : "") + "\"Levels/L1/" + name + "\"";
    stops += std::string(k ? ", " : "") + "{\"name\": \"" + name +
             "\", \"transform\": {\"position\": " + json(l.objectives[k]) + "}}";
  }
  for (int i : l.legs) legs += (legs.empty() ? "" : ", ") + std::to_string(i);
  std::ofstream(dir + "/scene.json")
      << R"({"objects": [
    {"name": "City", "transform": {"position": )"
      << json(l.cityAt) << R"(}, "components": [{"type": "CityWorld", "fields": {"city": ")" << dir
      << R"(/small.json"}}]},
    {"name": "Starts", "children": [{"name": "S1", "transform": {"position": )"
      << json(l.start) << R"(}}]},
    {"name": "Levels", "children": [{"name": "L1", "components": [{"type": "LevelRoute",
      "fields": {"points": [)"
      << points << "], \"objectives\": [" << objectives << "], \"legs\": [" << legs
      << "], \"length\": " << l.length << R"(}}], "children": [)" << stops << R"(]}]},
    {"name": "GM", "active": false, "components": [{"type": "GameManager",
      "fields": {"levels": ["Levels/L1"], "position_Taxi": ["Starts/S1"]}}]}]})";
  std::string out;
  for (const eng::SceneProblem& p : eng::validateSceneFile(dir + "/scene.json").problems)
    if (p.field.rfind("LevelRoute.", 0) == 0 ||
        (p.field == "GameManager.position_Taxi" && p.message.find("stands") != std::string::npos))
      out += p.path + ": " + p.field + ": " + p.message + "\n";
  return out;
}

}  // namespace

TEST(LevelRouteChecks, ARouteOnTheLanesFromTheStartToItsObjectivePasses) {
  EXPECT_EQ(problems(Level{}), "");
  Level moved;  // the city and everything on it 4 km east
  moved.cityAt = {4000, 0, 0};
  EXPECT_EQ(problems(moved), "");
  Level none;  // a level that has no route yet is not checked against the city
  none.points.clear();
  none.legs = {0};
  none.objectives = {Vec3(0, 0, 0)};
  none.length = 0;
  none.startSet = true;
  EXPECT_EQ(problems(none), "Levels/L1: LevelRoute.legs: a leg ends outside the points\n");
}

TEST(LevelRouteChecks, EachFaultIsNamedWithTheLevelAndWhy) {
  const std::vector<Vec3> good = lanePoints();
  const size_t last = good.size() - 1;
  struct Case {
    const char* what;
    Level level;
    std::string says;
  };
  std::vector<Case> cases;
  {
    Level l;
    l.points.erase(l.points.begin() + 20, l.points.begin() + 28);
    cases.push_back({"a jump", l, "Levels/L1: LevelRoute.points: points 19 and 20 are "});
  }
  {
    Level l;
    l.objectives = {good.back() + Vec3(0, 0, 20)};
    cases.push_back({"an objective off its leg's end", l,
                     "Levels/L1: LevelRoute.objectives: objective 1 (Levels/L1/Stop 1) is 20 m "
                     "from point " +
                         std::to_string(last) + ", where its leg ends (at most 8 m)"});
  }
  {
    Level l;  // the stop inside the house beside First
    l.objectives = {Vec3(50, 1, 30)};
    cases.push_back({"an objective inside a building", l,
                     "objective 1 (Levels/L1/Stop 1) stands inside a building or prop of the city "
                     "(the box at 50, 30, 10 x 12 m)"});
  }
  {
    Level l;  // the start inside the house
    l.start = {50, 0.6f, 30};
    l.startSet = true;
    cases.push_back({"a start inside a building", l,
                     "GM: GameManager.position_Taxi: start 1 (Starts/S1) stands inside a "
                     "building or prop of the city (the box at 50, 30, 10 x 12 m)"});
    cases.push_back({"a route that does not begin at the start", l,
                     "Levels/L1: LevelRoute.points: the route begins "});
  }
  {
    Level l;
    l.length = lengthOf(good) + 40;
    cases.push_back({"a length that is not the points'", l,
                     "Levels/L1: LevelRoute.length: the points measure "});
  }
  {
    Level l;  // two stops, the second one's leg ending before the first's
    l.objectives = {good.back(), good[10]};
    l.legs = {int(last), 10};
    cases.push_back({"legs out of order", l, "LevelRoute.legs: the legs go back along the route"});
  }
  {
    Level l;
    std::reverse(l.points.begin(), l.points.end());
    cases.push_back({"driven against the traffic", l, "runs against the traffic of lane 0"});
  }
  for (const Case& c : cases) {
    const std::string all = problems(c.level);
    EXPECT_NE(all.find(c.says), std::string::npos) << c.what << ":\n" << all;
  }
}

TEST(LevelRouteProgress, WhereAVehicleIsOnALegAndWhatIsLeft) {
  LevelRoute r;
  r.points = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {10, 0, 20}, {20, 0, 20}};
  r.legs = {2, 4};
  // Beside the first leg, 9 m along it: 11 m left.
  LevelRoute::Progress p = r.progressOn(0, {1, 0, 9});
  EXPECT_EQ(p.point, 0u);
  EXPECT_FLOAT_EQ(p.into, 9);
  EXPECT_FLOAT_EQ(p.left, 11);
  // Further on, looked for from the hint on.
  p = r.progressOn(0, {-1, 0, 17}, 1);
  EXPECT_EQ(p.point, 1u);
  EXPECT_FLOAT_EQ(p.left, 3);
  // The second leg is searched only within itself.
  p = r.progressOn(1, {1, 0, 9});
  EXPECT_EQ(p.point, 2u);
  EXPECT_FLOAT_EQ(p.left, 19);
  EXPECT_EQ(r.pointAhead(1, 15, 4), Vec3(5, 0, 20));
  EXPECT_EQ(r.pointAhead(1, 15, 2), Vec3(0, 0, 20));  // no further than the leg's end
  EXPECT_EQ(r.leg(1), (std::vector<Vec3>{{0, 0, 20}, {10, 0, 20}, {20, 0, 20}}));
}
