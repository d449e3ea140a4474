// The level controller on a level authored as a scene file, and its checks in the validator.
#include <gtest/gtest.h>

#include "engine/platform/platform_services.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_validator.h"
#include "game/level/GameManager.h"
#include "game/level/TimeController.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/menu/vehicles_selection.h"
#include "packages/analytics/analytics_service.h"

namespace {
const std::string kScene =
    std::string(CITYHAUL_SOURCE_DIR) + "/tests/fixtures/scenes/level/small_level.json";
}

TEST(LevelScene, OpensTheChosenLevelAndVehicleAndCountsDown) {
  // The menu choices are static fields, so they outlive any one world. Clear them first, then set
  // mode, level and vehicle, and load the scene last; a reset after the assignments would wipe the
  // choice that the load acts on.
  eng::TypeRegistry::global().resetStatics();
  eng::World w;
  eng::PlatformServices services(w, "");
  analytics::AnalyticsService analytics(w, "");
  w.setService<analytics::AnalyticsService>(&analytics);
  MainMenu_Manager::mode_number = 0;
  MainMenu_Manager::level_Index = 2;
  vehicles_selection::counter = 1;
  auto result = eng::loadSceneFile(w, kScene);
  ASSERT_TRUE(result.ok()) << result.error->text();
  EXPECT_TRUE(w.findByPath("Levels/Level 2")->activeSelf());
  EXPECT_FALSE(w.findByPath("Levels/Level 1")->activeSelf());
  EXPECT_TRUE(w.findByPath("Vehicles/Bus 1")->activeSelf());
  EXPECT_FALSE(w.findByPath("Vehicles/Bus 0")->activeSelf());
  EXPECT_TRUE(eng::approxEqual(w.findByPath("Vehicles/Bus 1")->position(), eng::Vec3(10, 0, 5)));
  EXPECT_EQ(w.findWithTag("Player"), w.findByPath("Vehicles/Bus 1"));
  EXPECT_TRUE(analytics.has("level_Started_Mode_0_Level_2"));
  // 30 ticks of 1/60 s make 0.5 s, so 80 s becomes 79.5 s. The text drops the fraction and shows
  // 79 s as 01:19; rounding up would still read 01:20.
  for (int i = 0; i < 30; ++i) w.tick(1.0 / 60);
  auto* text = w.findByPath("UI/Timer")->getComponent<eng::Text>();
  EXPECT_EQ(text->text, "01:19");  // 80 s limit, half a second gone
  EXPECT_EQ(w.findByPath("UI/Level text")->getComponent<eng::Text>()->text, "2");
}

TEST(LevelScene, ValidatorAsksForAnEntryPerLevel) {
  auto report = eng::validateSceneFile(kScene, "");
  std::string all;
  for (const auto& p : report.problems) all += p.text() + "\n";
  // Each text is searched for in the joined report, so other problems in the small fixture don't
  // fail the test. Its three entries are enough to play level 2 above, yet the validator still
  // wants one for each of 15 levels.
  EXPECT_NE(all.find("GameManager.levels: has 3 entries, needs at least 15"), std::string::npos)
      << all;
  EXPECT_NE(all.find("TimeController.timeToCompleteLevel: has 3 entries, needs at least 15"),
            std::string::npos)
      << all;
}
