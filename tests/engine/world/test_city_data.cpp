/*
 * Checks the city file format and the ground and lot geometry computed from it. Good text is
 * parsed, written and parsed again to show that nothing drifts, and faulty text must throw a
 * message that names the record at fault. The last test builds a small landscape by hand and
 * compares heights, lengths and turned lots with numbers that can be worked out on paper.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/world/city_data.h"
#include "engine/world/city_fixture.h"
#include "engine/world/road_shape.h"

using namespace eng::city;

TEST(CityData, ReadsTheFileAndWritesItBackTheSameWay) {
  const CityData c = parseCity(test::smallCityText());
  ASSERT_EQ(c.nodes.size(), 5u);
  ASSERT_EQ(c.segments.size(), 4u);
  EXPECT_TRUE(c.segments[1].curved);
  EXPECT_EQ(c.segments[1].cx, 130);
  EXPECT_EQ(c.segments[2].lanesForward, 2);
  EXPECT_EQ(c.segments[2].lanesBackward, 2);  // "lanes" gives both directions
  EXPECT_EQ(c.lots[0].roof, "gabled");
  ASSERT_EQ(c.lots[2].bays.size(), 1u);
  EXPECT_EQ(c.place("Stop First")->heading, 90);

  // The first written text is the reference, since the fixture's own layout may differ from the
  // writer's. Reading it back also shows that parseCity accepts the leading comment line.
  const std::string once = writeCity(c, "header");
  const std::string twice = writeCity(parseCity(once), "header");
  EXPECT_EQ(once, twice);
  EXPECT_EQ(once.rfind("// header\n{", 0), 0u);
}

TEST(CityData, AFaultNamesTheRecordItIsIn) {
  struct Case {
    std::string text, says;
  };
  // A node is named by its place in the list, as its id may be the very thing missing; segments
  // and places go by id and name.
  const Case cases[] = {
      {R"({"nodes": [{"id": 1, "at": [0, 0], "lfit": 2}]})",
       "nodes[0] has an unknown field \"lfit\""},
      {R"({"nodes": [{"at": [0, 0]}]})", "nodes[0] lacks the field \"id\""},
      {R"({"nodes": [{"id": 1, "at": [0]}]})", "nodes[0] field \"at\" is not [x, z]"},
      {R"({"nodes": [{"id": "one", "at": [0, 0]}]})", "nodes[0] field \"id\" has the wrong type"},
      {R"({"nodes": [{"id": 1, "at": [0, 0]}], "segments": [{"id": 7, "a": 1, "b": 2}]})",
       "segment 7 names a node that is not there"},
      {R"({"places": [{"name": "P", "kind": "stop", "at": [0, 0], "lot": 4}]})",
       "place \"P\" names lot 4"},
      {R"({"nodes": [)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    try {
      parseCity(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(CityData, ShapesFollowTheGroundAndBridgesKeepTheirSlope) {
  CityData c = parseCity(R"({
    "hills": [{"at": [0, 0], "radius": 100, "height": 10}],
    "nodes": [{"id": 1, "at": [-150, 0]}, {"id": 2, "at": [150, 0]},
              {"id": 3, "at": [-20, 300], "lift": 2}, {"id": 4, "at": [20, 300], "lift": 2}],
    "segments": [{"id": 1, "a": 1, "b": 2}, {"id": 2, "a": 3, "b": 4, "bridge": true}],
    "lots": [{"id": 1, "kind": "water", "at": [0, 300], "size": [30, 30]}]
  })");
  EXPECT_NEAR(terrainHeight(c, 0, 0), 10, 1e-9);
  EXPECT_NEAR(terrainHeight(c, 50, 0), 5, 1e-9);
  EXPECT_EQ(terrainHeight(c, 0, 300), c.terrain.bedDepth);
  const RoadShape roads(c);
  EXPECT_NEAR(roads.segment(0).at(150).p.y, 10, 0.01);  // over the hilltop
  // Length is measured on the plan: following the 10 m hill up and down would add about a metre.
  EXPECT_NEAR(roads.segment(0).length, 300, 0.01);
  // The bridge stays at its ends' height over the water.
  EXPECT_NEAR(roads.segment(1).at(20).p.y, 2, 0.01);
  // A lot turned by its yaw: local X runs along the heading's right.
  Lot l;
  l.x = 10;
  l.z = 10;
  l.width = 20;
  l.depth = 4;
  l.yaw = 90;  // local X now points south
  // The turned lot covers x 8 to 12 and z 0 to 20, so this point is on its edge, which counts as
  // inside. The point (20, 10) is 8 m beyond the side at x 12, within a margin of 8.5.
  EXPECT_TRUE(insideLot(l, 10, 0));
  EXPECT_FALSE(insideLot(l, 20, 10));
  EXPECT_TRUE(insideLot(l, 20, 10, 8.5));
  const eng::Vec3 x = eng::Quat::euler(0, 90, 0) * eng::Vec3::right();
  EXPECT_NEAR(x.z, -1, 1e-5);  // the engine's rotation agrees
  EXPECT_NEAR(headingOf(eng::Vec3(1, 0, 0)), 90, 1e-4);
}
