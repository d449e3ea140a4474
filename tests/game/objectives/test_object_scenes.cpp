// Level objects authored in scene files: they load by name, and the validator reports what a
// scene is missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_validator.h"
#include "game/support/frames.h"
#include "packages/waypoints/path_follower.h"

namespace {
const std::string kDir = std::string(CITYHAUL_SOURCE_DIR) + "/tests/fixtures/objects/";
}  // namespace

TEST(ObjectScenes, TrafficSceneValidatesAndItsCarStopsAtTheCrossing) {
  auto report = eng::validateSceneFile(kDir + "traffic.json");
  for (const auto& p : report.problems) ADD_FAILURE() << p.text();
  EXPECT_TRUE(report.ok());

  eng::World w;
  eng::PhysicsWorld physics(w);
  auto loaded = eng::loadSceneFile(w, kDir + "traffic.json");
  auto* car = w.findByPath("Car");
  ASSERT_NE(car, nullptr) << w.console().size();
  auto* follower = car->getComponent<waypoints::PathFollower>();
  ASSERT_NE(follower, nullptr);
  double t = gametest::runUntil(
      w, [&] { return follower->paused(); }, 10);
  EXPECT_NEAR(t, (40 - 3 - 2) / 12.0, 0.1);  // front of the car at the crossing's near face
}

TEST(ObjectScenes, ValidatorNamesWhatAFuelStationLacks) {
  auto report = eng::validateSceneFile(kDir + "station_broken.json");
  std::vector<std::string> texts;
  for (const auto& p : report.problems) texts.push_back(p.text());
  EXPECT_THAT(texts, testing::Contains(testing::HasSubstr("oilRefuel.cover")));
  EXPECT_THAT(texts, testing::Contains(testing::HasSubstr("box trigger volume")));
  EXPECT_FALSE(report.ok());
}
