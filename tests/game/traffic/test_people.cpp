// People at the stops (as many as board, walking to the door and in; stepping out and away at a
// drop) and on the city's pavements.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform_services.h"
#include "engine/render/renderer.h"
#include "engine/world/city_world.h"
#include "engine/world/traffic_fixture.h"
#include "game/support/frames.h"
#include "game/traffic/sidewalk_walkers.h"
#include "game/traffic/stop_crowd.h"

namespace {

struct Stop {
  eng::World w;
  eng::PhysicsWorld physics{w};
  eng::GameObject& level = w.createObject("Level");
  eng::GameObject* waiting = nullptr;
  StopCrowd* crowd = nullptr;
  eng::GameObject* bus = nullptr;

  Stop(int boarders, bool alighting) {
    auto& stand = w.createObject("Waiting", &level);
    stand.setPosition({5, 0.9f, 40});
    stand.setLocalScale({0.6f, 1.8f, 0.6f});
    stand.addComponent<eng::Renderer>().mesh = "capsule";
    waiting = &stand;
    auto& stop = w.createObject("Stop", &level);
    stop.setActive(false);
    stop.setPosition({0, 0.1f, 40});
    auto& box = stop.addComponent<eng::BoxCollider>();
    box.isTrigger = true;
    box.size = {6, 4, 6};
    crowd = &stop.addComponent<StopCrowd>();
    crowd->boarders = boarders;
    crowd->alighting = alighting;
    crowd->standAt = &stand;
    stop.setActive(true);
    bus = &w.createObject("Bus");
    bus->setActive(false);
    bus->setTag("Player");
    bus->setPosition({0, 0.6f, 0});
    bus->addComponent<eng::RigidBody>().isKinematic = true;
    bus->addComponent<eng::BoxCollider>().size = {2.5f, 2.6f, 11};
    bus->setActive(true);
    w.tick(gametest::kFrame);
  }
  // Drives the bus into the stop and stands there.
  void arrive() {
    bus->setPosition({0, 0.6f, 38});
    gametest::run(w, 0.1);
  }
  int shown() const {
    int n = 0;
    for (const auto& f : crowd->figures()) n += f.root->activeInHierarchy();
    return n;
  }
};

}  // namespace

TEST(StopCrowd, AsManyWaitAsBoardAndAllWalkToTheDoorAndGetIn) {
  for (int boarders : {0, 1, 4}) {
    Stop s(boarders, false);
    EXPECT_EQ(s.crowd->waiting(), boarders);
    EXPECT_EQ(s.shown(), boarders);
    EXPECT_FALSE(s.waiting->getComponent<eng::Renderer>()->enabled());  // the crowd stands for it
    gametest::run(s.w, 2);
    EXPECT_EQ(s.crowd->waiting(), boarders) << "nobody moves before the bus comes";
    s.arrive();
    ASSERT_TRUE(s.crowd->started());
    // Halfway through, someone is on the way: nearer the bus than where they stood.
    gametest::run(s.w, 1.5);
    if (boarders > 0) {
      const auto& first = s.crowd->figures()[0];
      EXPECT_TRUE(s.crowd->aboard() > 0 || first.root->position().x < 4.5f) << boarders;
    }
    gametest::run(s.w, 2.3);  // within the four seconds the bus stands
    EXPECT_EQ(s.crowd->aboard(), boarders);
    EXPECT_EQ(s.crowd->waiting(), 0);
    EXPECT_EQ(s.shown(), 0);
  }
}

TEST(StopCrowd, AtADropTheyStepOutOfTheDoorAndWalkAway) {
  Stop s(3, true);
  EXPECT_EQ(s.shown(), 0);  // they ride inside until the stop
  s.arrive();
  gametest::run(s.w, 0.2);
  EXPECT_EQ(s.shown(), 1);
  const eng::Vec3 door = s.crowd->figures()[0].root->position();
  EXPECT_NEAR(door.x, 1.55f, 0.5f);  // the bus's right side, towards the stop's spot
  gametest::run(s.w, 8);
  EXPECT_EQ(s.crowd->away(), 3);
  EXPECT_EQ(s.shown(), 3);
  for (const auto& f : s.crowd->figures()) EXPECT_GT(f.root->position().x, 6.5f);
}

TEST(StopCrowd, TheStopSwitchedOffMidWayTakesThemAllAboard) {
  Stop s(5, false);
  s.arrive();
  gametest::run(s.w, 1.0);
  s.crowd->gameObject().setActive(false);
  EXPECT_EQ(s.crowd->aboard(), 5);
  EXPECT_EQ(s.shown(), 0);
}

TEST(SidewalkWalkers, WalkTheSidewalksOfTheirDistrictAndKeepMoving) {
  eng::World w;
  eng::PlatformServices services(w, "");
  auto& city = w.createObject("City");
  city.setActive(false);
  auto& cw = city.addComponent<eng::CityWorld>();
  cw.city = test::writeTrafficCity("walkers_city.json");
  auto& walkers = city.addComponent<SidewalkWalkers>();
  walkers.count = 12;
  walkers.district = "downtown";
  city.setActive(true);
  w.tick(gametest::kFrame);
  ASSERT_EQ(walkers.walkers(), 12u);
  EXPECT_EQ(walkers.sidewalks(), 8u);  // four streets, both sides
  std::vector<eng::Vec3> before;
  for (size_t i = 0; i < walkers.walkers(); ++i) before.push_back(walkers.position(i));
  for (int k = 0; k < 60 * 120; ++k) {
    w.tick(gametest::kFrame);
    if (k % 60) continue;
    for (size_t i = 0; i < walkers.walkers(); ++i) {
      // On a sidewalk or crossing a corner: never out in the middle of a carriageway.
      const eng::Vec3 p = walkers.position(i);
      const bool onEastWest = std::abs(p.z) > 3 && std::abs(p.z) < 9;
      const bool onNorthSouth = std::abs(p.x - 300) > 3 && std::abs(p.x - 300) < 9;
      EXPECT_TRUE(onEastWest || onNorthSouth) << i << " at " << p.x << "," << p.z;
    }
  }
  int moved = 0;
  for (size_t i = 0; i < walkers.walkers(); ++i)
    moved += (walkers.position(i) - before[i]).length() > 5;
  EXPECT_EQ(moved, 12);
}
