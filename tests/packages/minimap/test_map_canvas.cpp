// The map canvas: the creation check, the fleet pick, markers relative to the tracked player.
#include <gtest/gtest.h>

#include "packages/minimap/map_canvas.h"
#include "packages/minimap/map_marker.h"

using minimap::MapCanvas;
using minimap::MapMarker;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Two buses and an inactive map object. Tests set the canvas fields first and then activate the
// object, since the creation check and the fleet pick run at that point.
struct Scene {
  eng::World w;
  eng::GameObject& bus0 = w.createObject("Bus0");
  eng::GameObject& bus1 = w.createObject("Bus1");
  eng::GameObject& ui = w.createObject("Map");
  Scene() {
    ui.setActive(false);  // authored inactive, fields first
  }
  // The index source is static and would carry over into the next test, where a lambda holding a
  // reference to a dead local could be called.
  ~Scene() { MapCanvas::setFleetIndexSource({}); }
  // Call it while the map object is still inactive, and once per scene, as each call adds another
  // canvas.
  MapCanvas& canvas(bool withPlayer, bool withList) {
    auto& c = ui.addComponent<MapCanvas>();
    if (withPlayer) c.player = &bus0;
    if (withList) c.players = {&bus0, &bus1};
    c.range = 50;
    return c;
  }
};

}  // namespace

TEST(MapCanvas, WithoutAPlayerItReportsAndStaysOff) {
  Scene s;
  auto& c = s.canvas(false, true);
  s.ui.setActive(true);
  EXPECT_FALSE(c.enabled());
  EXPECT_EQ(s.w.console().lines().back(), "MapCanvas: no player transform assigned");
}

TEST(MapCanvas, FleetIndexSourcePicksTheTrackedPlayerOnCreation) {
  Scene s;
  int fleet = 1;
  MapCanvas::setFleetIndexSource([&] { return fleet; });
  auto& c = s.canvas(true, true);
  s.ui.setActive(true);
  EXPECT_EQ(c.trackedPlayer(), &s.bus1);
  // Without the list the assigned player stays.
  Scene t;
  // The source still returns 1 here, but with an empty list there is nothing to pick from.
  auto& d = t.canvas(true, false);
  t.ui.setActive(true);
  EXPECT_EQ(d.trackedPlayer(), &t.bus0);
}

TEST(MapCanvas, AFleetIndexOutsideTheListAbortsWithOneLine) {
  Scene s;
  MapCanvas::setFleetIndexSource([] { return 5; });
  auto& c = s.canvas(true, true);
  s.ui.setActive(true);
  EXPECT_EQ(c.trackedPlayer(), &s.bus0);
  ASSERT_EQ(s.w.console().size(), 1u);
  // rfind with position 0 can match only at the start, so this is a "starts with" test.
  EXPECT_EQ(s.w.console().lines()[0].rfind("error: ", 0), 0u);
}

// Positions are offsets in the player's own frame divided by the range of 50 m, with y ahead and x
// to the right. The stop is 25 m ahead, giving (0, 0.5), and its height plays no part. The end is
// 100 m to the right, which would be 2 and is held at 1. The third object is about 141 m away and
// may not be clamped, so it is left out and two markers remain.
TEST(MapCanvas, MarkersTurnWithThePlayerAndStickToTheEdge) {
  Scene s;
  auto& c = s.canvas(true, false);
  s.ui.setActive(true);
  s.bus0.setPosition({100, 0, 100});
  s.bus0.setEulerAngles({0, 90, 0});  // facing +x
  auto& ahead = s.w.createObject("Stop");
  ahead.setPosition({125, 3, 100});
  ahead.addComponent<MapMarker>().icon = "stop";
  auto& far = s.w.createObject("End");
  far.setPosition({100, 0, 0});  // 100 m to the player's right
  far.addComponent<MapMarker>();
  auto& hidden = s.w.createObject("Hidden");
  hidden.setPosition({0, 0, 0});
  hidden.addComponent<MapMarker>().clampToEdge = false;
  s.w.tick(kFrame);
  ASSERT_EQ(c.markers().size(), 2u);
  const auto& m0 = c.markers()[0];
  EXPECT_EQ(m0.icon, "stop");
  EXPECT_TRUE(m0.inRange);
  EXPECT_NEAR(m0.x, 0, 1e-4);
  EXPECT_NEAR(m0.y, 0.5, 1e-4);
  const auto& m1 = c.markers()[1];
  EXPECT_FALSE(m1.inRange);
  EXPECT_NEAR(m1.x, 1, 1e-4);
  EXPECT_NEAR(m1.y, 0, 1e-4);
  // The tracked player gone: no markers, no failure.
  s.w.destroy(s.bus0);
  // Flushed before the tick, so the canvas updates with its player already gone.
  s.w.flushDestroys();
  s.w.tick(kFrame);
  EXPECT_TRUE(c.markers().empty());
}

TEST(MapCanvas, ValidatorNamesUnsetEntries) {
  Scene s;
  auto& c = s.canvas(false, true);
  // The list now holds two buses and one null, and the single player is unset too, so one entry is
  // expected for each field. The map is never activated: the check works on the authored fields
  // alone.
  c.players.push_back(nullptr);
  eng::CheckReport r;
  c.type()->check(c, r);
  ASSERT_EQ(r.entries().size(), 2u);
  EXPECT_EQ(r.entries()[0].field, "player");
  EXPECT_EQ(r.entries()[1].field, "players");
}
