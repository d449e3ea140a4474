// The minimap's signals: each lane that arrives at a signal junction near the vehicle shows its
// light as a dot over the map camera's picture, in the light's colour, through the cycle; the
// crossing ways are never green together; a junction out of range is left off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/world/city_world.h"
#include "engine/world/traffic.h"
#include "engine/world/traffic_fixture.h"
#include "game/cameras/miniMap.h"
#include "game/support/frames.h"
#include "packages/minimap/map_canvas.h"

using gametest::run;

namespace {

struct MapOverACrossroads {
  eng::World w;
  eng::PlatformServices services{w, ""};
  eng::PhysicsWorld physics{w};
  eng::GameObject* bus = nullptr;
  miniMap* map = nullptr;

  MapOverACrossroads() {
    auto& city = w.createObject("City");
    city.setActive(false);
    city.addComponent<eng::CityWorld>().city = test::writeTrafficCity("map_signals.json");
    city.addComponent<eng::Traffic>();  // no cars, the signals only
    city.setActive(true);
    bus = &w.createObject("Bus");
    bus->setTag("Player");
    bus->setPosition({250, 0.6f, -1.75f});
    bus->setEulerAngles({0, 90, 0});
    auto& root = w.createObject("Minimap");
    map = &w.createObject("Map arrow", &root).addComponent<miniMap>();
    auto& cam = w.createObject("Map camera", &root);
    cam.setPosition({300, 250, 0});
    cam.setEulerAngles({90, 0, 0});
    cam.addComponent<eng::Camera>().viewport = {0.012f, 0.3f, 0.2f, 0.34f};
    auto& canvas = w.createObject("Map canvas");
    canvas.setActive(false);  // as a scene sets its fields before it is created
    canvas.addComponent<eng::Canvas>();
    canvas.addComponent<minimap::MapCanvas>().player = bus;
    canvas.setActive(true);
  }

  // The kind of the dot of the lane arriving from the west and of the one from the north.
  std::pair<miniMap::DotKind, miniMap::DotKind> westAndNorth() const {
    const miniMap::Dot *west = nullptr, *north = nullptr;
    for (const miniMap::Dot& d : map->dots()) {
      if (d.world.x < 295 && std::abs(d.world.z) < 5) west = &d;
      if (d.world.z > 5 && std::abs(d.world.x - 300) < 5) north = &d;
    }
    EXPECT_TRUE(west && north);
    if (!west || !north) return {miniMap::DotKind::Route, miniMap::DotKind::Route};
    return {west->kind, north->kind};
  }
};

}  // namespace

TEST(MapSignals, EachArrivingLaneShowsItsLightThroughTheCycle) {
  MapOverACrossroads s;
  run(s.w, 1.2);
  // The street from the west, the avenue's two lanes from the east, the streets from the north
  // and the south: five lights, all within the map's corner of the screen.
  ASSERT_EQ(s.map->dots().size(), 5u);
  for (const miniMap::Dot& d : s.map->dots())
    EXPECT_TRUE(d.x > 0.012f && d.x < 0.212f && d.y > 0.3f && d.y < 0.64f) << d.x << ", " << d.y;
  auto* dot = s.w.findByPath("Map canvas/Map dots/Dot 1");
  ASSERT_NE(dot, nullptr);
  EXPECT_TRUE(dot->activeInHierarchy());

  // Through a whole cycle: the crossing ways never green at once, and the west's light goes
  // green, amber, red in turn.
  std::vector<miniMap::DotKind> seen;
  for (int i = 0; i < 200; ++i) {
    const auto [west, north] = s.westAndNorth();
    EXPECT_FALSE(west == miniMap::DotKind::SignalGreen && north == miniMap::DotKind::SignalGreen);
    if (seen.empty() || seen.back() != west) seen.push_back(west);
    run(s.w, 0.25);
  }
  const std::vector<miniMap::DotKind> cycle{
      miniMap::DotKind::SignalGreen, miniMap::DotKind::SignalAmber, miniMap::DotKind::SignalRed};
  ASSERT_GE(seen.size(), 3u);
  const auto at = std::find(seen.begin(), seen.end(), miniMap::DotKind::SignalGreen);
  ASSERT_LE(at + 3, seen.end());
  EXPECT_TRUE(std::equal(cycle.begin(), cycle.end(), at));
  // The dot's colour is the light's.
  const miniMap::Dot& first = s.map->dots().front();
  const eng::Color c = dot->getComponent<eng::Image>()->color;
  EXPECT_EQ(first.kind == miniMap::DotKind::SignalRed, c.r > 0.9f && c.g < 0.2f);

  // 300 m away the junction is off the map.
  s.bus->setPosition({-100, 0.6f, -1.75f});
  run(s.w, 0.1);
  EXPECT_TRUE(s.map->dots().empty());
  EXPECT_FALSE(dot->activeInHierarchy());
}
