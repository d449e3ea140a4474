// `--level MODE:LEVEL`: the developer's road straight into a level of the game's own scenes.
#include <gtest/gtest.h>

#include "app/level_start.h"
#include "app/program.h"
#include "app/scene_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/menu/MainMenu_Manager.h"

namespace {

TEST(LevelStart, ParsesModeAndLevelAndRefusesTheRest) {
  struct Case {
    const char* text;
    int mode, level;  // mode -1: refused
    const char* why;  // part of the reason when refused
  };
  const Case cases[] = {
      {"0:1", 0, 1, ""},
      {"1:15", 1, 15, ""},
      {"2:5", 2, 5, ""},
      {"4:3", 4, 3, ""},
      {"2:6", -1, 0, "level 6 is not a level of mode 2 (1 to 5)"},
      {"4:6", -1, 0, "level 6 is not a level of mode 4 (1 to 5)"},
      {"3:1", -1, 0, "mode 3 is not a game mode"},
      {"-1:1", -1, 0, "mode -1 is not a game mode"},
      {"0:0", -1, 0, "level 0 is not a level of mode 0 (1 to 15)"},
      {"0:16", -1, 0, "level 16 is not a level"},
      {"0", -1, 0, "expected MODE:LEVEL"},
      {"0:", -1, 0, "expected MODE:LEVEL"},
      {":1", -1, 0, "expected MODE:LEVEL"},
      {"0:1x", -1, 0, "expected MODE:LEVEL"},
      {"0:1:2", -1, 0, "expected MODE:LEVEL"},
      {" 0:1", -1, 0, "expected MODE:LEVEL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    app::LevelStart s;
    const std::string why = app::parseLevelStart(c.text, s);
    if (c.mode < 0) {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      EXPECT_FALSE(s.chosen());  // nothing half-set
    } else {
      EXPECT_EQ(why, "");
      EXPECT_EQ(s.mode, c.mode);
      EXPECT_EQ(s.level, c.level);
    }
  }
}

// The level scene comes up as the menu would have left it: the chosen route and fleet out.
TEST(LevelStart, BootsTheLevelSceneWithTheChosenModeAndLevel) {
  struct Case {
    int mode, level;
    const char* route;    // active in the hierarchy
    const char* vehicle;  // active in the hierarchy
  };
  const Case cases[] = {
      {0, 3, "Levels/L3", "Vehicles/bus1"},
      {1, 2, "OilLevels/O2", "Vehicles/truck1"},
      {2, 1, "CargoLevels/C1", "Vehicles/truck1"},
      {4, 5, "FreeDrives/F5", "Vehicles/truck1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    app::ProgramOptions o;
    o.sceneRoot = app::defaultSceneRoot();
    app::Program program(o);
    program.start();
    app::bootIntoLevel(program, app::LevelStart{c.mode, c.level});
    eng::World& w = program.world();
    EXPECT_EQ(MainMenu_Manager::mode_number, c.mode);
    EXPECT_EQ(MainMenu_Manager::level_Index, c.level);
    eng::GameObject* route = w.findByPath(c.route);
    eng::GameObject* vehicle = w.findByPath(c.vehicle);
    ASSERT_NE(route, nullptr);
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(route->activeInHierarchy());
    EXPECT_TRUE(vehicle->activeInHierarchy());
    program.frame();  // and it plays
  }
}

}  // namespace
