// The free drives in the city: each builds the city when it starts (and no other mode does), puts
// the truck on its start lane facing along it, and has an end point on the lane graph that a
// route from the start reaches across the city.
#include <gtest/gtest.h>

#include <cmath>

#include "app/level_start.h"
#include "app/program.h"
#include "app/scene_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/world/city_world.h"

namespace {

eng::CityWorld* builtCity(eng::World& w) {
  for (eng::CityWorld* c : w.findAllOfType<eng::CityWorld>())
    if (c->isActiveAndEnabled() && c->data()) return c;
  return nullptr;
}

float routeLength(const std::vector<eng::Vec3>& r) {
  float len = 0;
  for (size_t i = 1; i < r.size(); ++i) {
    eng::Vec3 d = r[i] - r[i - 1];
    d.y = 0;
    len += d.length();
  }
  return len;
}

struct Booted {
  Booted(int mode, int level) {
    app::ProgramOptions o;
    o.sceneRoot = app::defaultSceneRoot();
    program = std::make_unique<app::Program>(o);
    program->start();
    app::bootIntoLevel(*program, app::LevelStart{mode, level});
  }
  std::unique_ptr<app::Program> program;
};

TEST(FreeCity, EveryDriveStartsOnALaneOfTheCityAndItsEndIsReachable) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("free drive " + std::to_string(k));
    Booted b(4, k);
    eng::World& w = b.program->world();
    eng::CityWorld* city = builtCity(w);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->gameObject().path(), "FreeDrives/F" + std::to_string(k) + "/City");
    EXPECT_TRUE(city->problems().empty());
    EXPECT_GT(city->stats().tiles, 50u);
    // Only this drive's city is built.
    size_t built = 0;
    for (eng::CityWorld* c : w.findAllOfType<eng::CityWorld>()) built += c->data() != nullptr;
    EXPECT_EQ(built, 1u);

    eng::GameObject* truck = w.findByPath("Vehicles/truck1");
    eng::GameObject* end = w.findByPath("FreeDrives/F" + std::to_string(k) + "/End Point");
    ASSERT_TRUE(truck && end);
    const eng::Vec3 start = truck->position();
    // Far from the straight road and its 800 m ground.
    EXPECT_GT(start.x, 2000);
    EXPECT_LT(city->distanceToLane(start), 4.5);
    EXPECT_LT(city->distanceToLane(end->position()), 4.5);
    const std::vector<eng::Vec3> route = city->route(start, end->position(), truck->forward());
    ASSERT_GE(route.size(), 2u);
    // The first step of the route runs the way the truck faces.
    eng::Vec3 ahead = route[std::min<size_t>(4, route.size() - 1)] - start;
    ahead.y = 0;
    EXPECT_GT(eng::dot(ahead.normalized(), truck->forward()), 0.7f);
    EXPECT_GT(routeLength(route), 600.0f);  // across districts
    eng::Vec3 last = route.back() - end->position();
    last.y = 0;
    EXPECT_LT(last.length(), 0.5f);

    // The truck stands on the road: after a few seconds it is where it started, not fallen
    // through the ground or rolled away.
    for (int i = 0; i < 180; ++i) b.program->frame();
    eng::Vec3 moved = truck->position() - start;
    EXPECT_LT(std::fabs(moved.y), 1.0f) << truck->position().y;
    moved.y = 0;
    EXPECT_LT(moved.length(), 1.0f);
  }
}

TEST(FreeCity, OtherModesDoNotBuildTheCity) {
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Booted b(mode, 2);
    EXPECT_EQ(builtCity(b.program->world()), nullptr);
  }
}

}  // namespace
