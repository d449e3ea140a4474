#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/world/city_fixture.h"
#include "engine/world/lane_graph.h"

using namespace eng::city;

namespace {

// The segment lanes a lane reaches through one connector.
std::set<int> onward(const LaneGraph& g, int lane) {
  std::set<int> out;
  for (int c : g.lanes()[lane].next)
    for (int n : g.lanes()[c].next) out.insert(n);
  return out;
}

int laneOf(const LaneGraph& g, int segment, int direction, int index) {
  for (const Lane& l : g.lanes())
    if (l.segment == segment && l.direction == direction && l.index == index) return l.id;
  return -1;
}

}  // namespace

TEST(LaneGraph, JunctionsAllowTheMovesOfRightHandTraffic) {
  const CityData c = parseCity(test::smallCityText());
  const RoadShape roads(c);
  const LaneGraph g(roads);
  // 1 + 1 + 1 + 1 + 2 + 2 + 1 + 1 lanes.
  EXPECT_EQ(g.segmentLaneCount(), 10u);
  EXPECT_TRUE(g.unreachable().empty());

  // Eastbound on First (1 lane) at the T: straight on into the avenue's kerb lane, or left
  // (north) into the side street; the avenue's second lane is entered from the only lane too.
  const int first = laneOf(g, 1, 1, 0);
  const int side = laneOf(g, 2, 1, 0);
  const int aveKerb = laneOf(g, 3, 1, 0), aveInner = laneOf(g, 3, 1, 1);
  EXPECT_EQ(onward(g, first), (std::set<int>{side, aveKerb, aveInner}));
  // Westbound on the avenue: the kerb lane may turn right into the side street and go straight;
  // the inner lane only goes straight.
  const int westKerb = laneOf(g, 3, -1, 0), westInner = laneOf(g, 3, -1, 1);
  const int firstWest = laneOf(g, 1, -1, 0);
  EXPECT_EQ(onward(g, westKerb), (std::set<int>{side, firstWest}));
  EXPECT_EQ(onward(g, westInner), (std::set<int>{firstWest}));
  // A dead end turns back; no U-turn at a junction.
  EXPECT_EQ(onward(g, laneOf(g, 1, -1, 0)), (std::set<int>{first}));
  EXPECT_EQ(onward(g, side).count(laneOf(g, 2, -1, 0)), 1u);

  // Lanes sit right of the centre line in their direction: eastbound south of it.
  EXPECT_LT(g.lanes()[first].points[1].z, 0);
  EXPECT_NEAR(g.lanes()[first].points[1].z, -1.75, 1e-4);
  // Routes go lane to lane, here east and then north.
  const auto r = g.route(first, side);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(g.lanes()[r[1]].connector());
  auto at = g.nearest(50, -5.1);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->lane, first);
  EXPECT_NEAR(at->distance, 3.35, 0.01);
}
