// The levels in the city: every mode plays in the one city at the level scene's root; the free
// drives put the truck on its start lane facing along it, with an end point on the lane graph that
// a route from the start reaches across the city; every passenger, cargo and free level carries
// its route from its start through its objectives, and a time limit the route fits in.
#include <gtest/gtest.h>

#include <cmath>

#include "app/level_start.h"
#include "app/program.h"
#include "app/scene_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/world/city_world.h"
#include "game/level/LevelRoute.h"
#include "game/level/LevelTimeLimit.h"
#include "game/level/TimeController.h"

namespace {

// Under the sanitizers, which boot a level many times slower, every fourth level stands for them
// all; the optimised build checks every one.
#ifdef CITYHAUL_SANITIZED
constexpr int kEvery = 4;
#else
constexpr int kEvery = 1;
#endif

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
    EXPECT_EQ(city->gameObject().path(), "City");
    EXPECT_TRUE(city->problems().empty());
    EXPECT_GT(city->stats().tiles, 50u);

    eng::GameObject* truck = w.findByPath("Vehicles/truck1");
    eng::GameObject* end = w.findByPath("FreeDrives/F" + std::to_string(k) + "/End Point");
    ASSERT_TRUE(truck && end);
    const eng::Vec3 start = truck->position();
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

TEST(FreeCity, EveryModeDrivesInTheOneCity) {
  for (int mode : {0, 1, 2, 4}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Booted b(mode, 2);
    size_t built = 0;
    for (eng::CityWorld* c : b.program->world().findAllOfType<eng::CityWorld>()) {
      built += c->data() != nullptr;
      EXPECT_EQ(c->gameObject().path(), "City");
    }
    EXPECT_EQ(built, 1u);
  }
}

// Each level's route, as the level generator laid it on the lanes: it starts where the vehicle
// is put, reaches each objective at its leg's end (a stop's bay, the trailer's coupling point, a
// delivery bay whose far end is at the place), runs along lanes all the way, and the level's
// limit leaves time to drive it at a bus's pace.
TEST(FreeCity, EveryLevelsRouteRunsFromItsStartThroughItsObjectives) {
  struct Mode {
    int number, levels;
    const char* root;
    const char* vehicle;
  };
  for (const Mode& m :
       {Mode{0, 15, "Levels/L", "Vehicles/bus1"}, Mode{2, 5, "CargoLevels/C", "Vehicles/truck1"},
        Mode{4, 5, "FreeDrives/F", "Vehicles/truck1"}}) {
    for (int k = 1; k <= m.levels; k += kEvery) {
      SCOPED_TRACE("mode " + std::to_string(m.number) + " level " + std::to_string(k));
      Booted b(m.number, k);
      eng::World& w = b.program->world();
      eng::CityWorld* city = builtCity(w);
      eng::GameObject* level = w.findByPath(m.root + std::to_string(k));
      eng::GameObject* vehicle = w.findByPath(m.vehicle);
      ASSERT_TRUE(city && level && vehicle);
      auto* route = level->getComponent<LevelRoute>();
      ASSERT_NE(route, nullptr);
      ASSERT_GE(route->points.size(), 10u);
      ASSERT_EQ(route->legs.size(), route->objectives.size());
      ASSERT_FALSE(route->objectives.empty());
      eng::Vec3 off = route->points.front() - vehicle->position();
      off.y = 0;
      EXPECT_LT(off.length(), 1.0f);
      EXPECT_NEAR(route->length, route->lengthBetween(0, route->points.size() - 1), 1.0f);
      for (size_t i = 0; i < route->objectives.size(); ++i) {
        const eng::GameObject* o = route->objectives[i].get();
        ASSERT_NE(o, nullptr) << i;
        eng::Vec3 d = route->points[static_cast<size_t>(route->legs[i])] - o->position();
        d.y = 0;
        EXPECT_LT(d.length(), 8.0f) << o->path();
      }
      // On the lanes between the objectives (a stop's bay is a step off its lane).
      for (const eng::Vec3& p : route->points)
        EXPECT_LT(city->distanceToLane(p), 4.5) << p.x << ", " << p.z;
      if (m.number == 4) continue;  // no countdown
      auto* limit = level->getComponent<LevelTimeLimit>();
      ASSERT_NE(limit, nullptr);
      EXPECT_GT(limit->seconds, route->length / 8.0f);
      EXPECT_LT(limit->seconds, route->length / 2.0f + 120);
    }
  }
}

// Every tanker run is in the city: it starts on a lane facing along its route, its route ends at
// its objective, its hurdles stand beside the lanes and not on them, and its limit is the tanker
// mode's own, worked out from the route.
TEST(TankerRuns, EachRunStartsOnItsRouteEndsAtItsObjectiveAndIsTimedByIt) {
  float previous = 0;
  for (int k = 1; k <= 15; k += kEvery) {
    SCOPED_TRACE("tanker level " + std::to_string(k));
    const std::string n = std::to_string(k);
    Booted b(1, k);
    eng::World& w = b.program->world();
    eng::CityWorld* city = builtCity(w);
    ASSERT_NE(city, nullptr);
    size_t built = 0;
    for (eng::CityWorld* c : w.findAllOfType<eng::CityWorld>()) built += c->data() != nullptr;
    EXPECT_EQ(built, 1u);

    eng::GameObject* level = w.findByPath("OilLevels/O" + n);
    auto* route = level ? level->getComponent<LevelRoute>() : nullptr;
    ASSERT_NE(route, nullptr);
    ASSERT_GE(route->points.size(), 20u);
    ASSERT_EQ(route->objectives.size(), 1u);
    ASSERT_EQ(route->legs.size(), 1u);
    EXPECT_EQ(route->legs[0], static_cast<int>(route->points.size()) - 1);
    EXPECT_NEAR(route->length, routeLength(route->points), 1.0f);
    EXPECT_GE(route->turns, 2);
    EXPECT_GT(route->length, previous * 0.9f);  // the runs grow longer
    previous = route->length;

    eng::GameObject* start = w.findByPath("Starts/OS" + n);
    ASSERT_NE(start, nullptr);
    eng::Vec3 off = start->position() - route->points.front();
    off.y = 0;
    EXPECT_LT(off.length(), 0.5f);
    EXPECT_LT(city->distanceToLane(start->position()), 1.0);
    eng::Vec3 ahead = route->points[4] - route->points.front();
    ahead.y = 0;
    EXPECT_GT(eng::dot(ahead.normalized(), start->forward()), 0.9f);
    eng::Vec3 end = route->objectives[0]->position() - route->points.back();
    end.y = 0;
    EXPECT_LT(end.length(), 1.0f) << route->objectives[0]->path();
    EXPECT_LT(city->distanceToLane(route->objectives[0]->position()), 4.5);

    // The hurdles (under the level, or under the route that levels 3 and 4 show at the hand-over).
    eng::GameObject* holder = k == 3 || k == 4 ? w.findByPath("OilRoutes/R" + n) : level;
    ASSERT_NE(holder, nullptr);
    for (size_t i = 0; i < holder->childCount(); ++i) {
      eng::GameObject* h = holder->child(i);
      if (!h->compareTag("Hurdle")) continue;
      SCOPED_TRACE(h->path());
      EXPECT_GT(city->distanceToLane(h->position()), 2.5);
      EXPECT_LT(city->distanceToLane(h->position()), 8.0);
    }

    auto* clock = w.findByPath("Canvas/Gameplay canvas/Timer")->getComponent<TimeController>();
    ASSERT_NE(clock, nullptr);
    const float limit = clock->timeToCompleteLevel.at(static_cast<size_t>(k - 1));
    EXPECT_GE(limit, route->length / 8.0f);
    EXPECT_LE(limit, route->length / 8.0f * 2.5f + 60);
  }
}

}  // namespace
