/*
 * Runs city texts through parsing, road shape, lane graph and checkCity, then compares the problem
 * list with the expected one. Sound cities must give an empty list. Each faulty case breaks the
 * fixture's small city by added records or replaced text and looks for one sentence in the result.
 * The last test goes in through the scene validator instead, using files it writes under the build
 * directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/scene_validator.h"
#include "engine/world/city_checks.h"
#include "engine/world/city_fixture.h"

using namespace eng::city;

namespace {

// Text that parseCity rejects throws from here instead of giving a list, so a case must stay
// readable and break only the layout.
std::vector<std::string> problemsOf(const std::string& text) {
  const CityData c = parseCity(text);
  const RoadShape roads(c);
  const LaneGraph lanes(roads);
  return checkCity(c, roads, lanes);
}

// Changes the first match alone. A pattern that is no longer in the fixture fails the test, so a
// case cannot quietly check an unbroken city.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += s + "\n";
  return out;
}

}  // namespace

TEST(CityChecks, TheSmallCityAndTheShippedCityPass) {
  EXPECT_EQ(joined(problemsOf(test::smallCityText())), "");
  const CityData c = loadCity(test::shippedCityPath());
  const RoadShape roads(c);
  const LaneGraph lanes(roads);
  EXPECT_EQ(joined(checkCity(c, roads, lanes)), "");
}

TEST(CityChecks, EachFaultIsReported) {
  const std::string base = test::smallCityText();
  struct Case {
    std::string what, text, says;
  };
  // The end of the fixture's node list. The arguments of smallCityText add places, lots and
  // segments, so new nodes are put in by replacing this.
  const std::string nodesEnd = R"({"id": 5, "at": [300, 0]}])";
  // The place at z -40 is reported as 38 m off because the nearest lane's centre runs at z -1.75,
  // which leaves 38.25.
  const Case cases[] = {
      {"a road apart from the rest",
       replaced(
           test::smallCityText("", "", R"(, {"id": 5, "a": 6, "b": 7})"), nodesEnd,
           R"({"id": 5, "at": [300, 0]}, {"id": 6, "at": [0, 300]}, {"id": 7, "at": [60, 300]}])"),
       "node 6 is not connected"},
      {"a one-way street into a dead end",
       replaced(base, R"("a": 4, "b": 5, "kind": "street", "lanes": 1})",
                R"("a": 4, "b": 5, "kind": "street", "lanes": 1, "lanesBack": 0})"),
       "segment 4: a lane leads nowhere"},
      {"a tower on the road",
       test::smallCityText("", R"(, {"id": 9, "kind": "tower", "at": [50, 4], "size": [20, 20]})"),
       "tower lot 9 lies on segment 1 (First)"},
      {"water under a road (not a bridge)",
       test::smallCityText("", R"(, {"id": 9, "kind": "water", "at": [250, 0], "size": [10, 30]})"),
       "water lot 9 lies on segment 4"},
      {"a place off the roads",
       test::smallCityText(R"(, {"name": "Nowhere", "kind": "start", "at": [50, -40]})"),
       "place \"Nowhere\" is 38 m from the nearest lane"},
      {"a place named twice",
       test::smallCityText(R"(, {"name": "Stop First", "kind": "stop", "at": [60, -5]})"),
       "place \"Stop First\" is there twice"},
      {"a segment shorter than its junctions",
       replaced(test::smallCityText("", "", R"(, {"id": 5, "a": 2, "b": 6})"), nodesEnd,
                R"({"id": 5, "at": [300, 0]}, {"id": 6, "at": [102, -2]}])"),
       "segment 5 is too short for its junctions"},
  };
  for (const Case& c : cases) {
    const std::string all = joined(problemsOf(c.text));
    EXPECT_NE(all.find(c.says), std::string::npos) << c.what << ":\n" << all;
  }
}

TEST(CityChecks, TheValidatorReportsTheCityOfAScene) {
  // A scene placing a city with a tower on a road, beside the city file (relative to the scene).
  const std::string dir = std::string(CITYHAUL_BINARY_DIR) + "/city_validate";
  std::filesystem::create_directories(dir);
  // The temporary stream is destroyed at the semicolon, which closes the file before the validator
  // reads it.
  std::ofstream(dir + "/bad_city.json") << test::smallCityText(
      "", R"(, {"id": 9, "kind": "tower", "at": [50, 4], "size": [20, 20]})");
  std::ofstream(dir + "/scene.json") << R"({"objects": [{"name": "City", "components": [
      {"type": "CityWorld", "fields": {"city": ")" +
                                            dir + R"(/bad_city.json"}}]}]})";
  const eng::ValidationReport report = eng::validateSceneFile(dir + "/scene.json", "");
  // Must stop the test on an empty list, as the next check indexes problems[0].
  ASSERT_EQ(report.failures(), 1) << (report.problems.empty() ? "" : report.problems[0].text());
  EXPECT_NE(report.problems[0].text().find("CityWorld.city: tower lot 9 lies on segment 1"),
            std::string::npos)
      << report.problems[0].text();
}
