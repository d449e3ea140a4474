// The game's own start-up and menu scenes (scenes/), played headless: the first start through the
// privacy gate to the menu, a later start, and the road from a mode to the level's loading screen.
#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_validator.h"
#include "engine/ui/button.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/menu/level_manager.h"
#include "game/menu/menus_world.h"
#include "game/menu/vehicles_selection.h"

using menus_test::MenusWorld;

namespace {

// The base class is built before the scene manager and destroyed after it, so the world that
// `scenes` is given outlives it. The base also resets class-level state at both ends, which keeps
// a mode or level chosen in one test out of the next.
struct Game : MenusWorld {
  eng::SceneManager scenes;
  // The default root holds the game's own scenes; tests that must arrive in a level pass the
  // fixture folder instead, which has a scene at build index 2.
  explicit Game(const char* root = CITYHAUL_SOURCE_DIR "/scenes") : scenes(world, root) {}

  void boot() {
    ASSERT_TRUE(scenes.loadScene(0));
    // Loading leaves the scene pending, so it is applied here without waiting for a frame. A
    // failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_TRUE(scenes.applyPendingNow());
  }
  eng::GameObject& at(const std::string& path) {
    eng::GameObject* o = world.findByPath(path);
    // Throwing ends the test with the missing path in the message, where a null reference would
    // crash it. Hidden objects must be found too, since tests ask whether closed panels are
    // inactive.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // An object under a hidden parent counts as inactive here, even if its own flag is on.
  bool active(const std::string& path) { return at(path).activeInHierarchy(); }
  void click(const std::string& path) {
    auto* b = at(path).getComponent<eng::Button>();
    ASSERT_NE(b, nullptr) << path;
    // A button that refuses the press fails the test, so a click on a disabled control cannot pass
    // unnoticed.
    ASSERT_TRUE(b->pressed()) << path << " ignored the press";
  }
  // Runs frames until the active scene is `index` (at most `seconds` of real time).
  bool reach(int index, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / menus_test::kFrame); ++i) {
      // Checked before the frame runs, so a scene already reached costs no time. A pending load
      // does not count as arrival, because the active scene is about to be replaced.
      if (scenes.activeSceneIndex() == index && !scenes.hasPending()) return true;
      frames(1);
    }
    return scenes.activeSceneIndex() == index;
  }
};

}  // namespace

TEST(GameScenes, TheBuildListValidates) {
  eng::ValidationReport report = eng::validateBuildList(CITYHAUL_SOURCE_DIR "/scenes");
  std::string problems;
  // Warnings are tolerated; other problems are gathered so that one failure message lists them
  // together.
  for (const auto& p : report.problems)
    if (!p.warning) problems += p.text() + "\n";
  EXPECT_TRUE(problems.empty()) << problems;
  EXPECT_GE(report.scenes, 2);
}

TEST(GameScenes, FirstStartShowsThePrivacyPanelAndAcceptLeadsToTheMenu) {
  Game g;
  g.boot();
  g.frames(1);
  EXPECT_EQ(g.scenes.activeSceneIndex(), 0);
  EXPECT_TRUE(g.active("Canvas/privacypanal"));
  EXPECT_FALSE(g.active("Canvas/loading"));
  g.click("Canvas/privacypanal/readPolicy");
  EXPECT_EQ(g.services.opener.opened(), 1);
  // Longer than the 6 seconds allowed for the load after accepting, so a screen that moved on by
  // itself would be caught.
  g.realSeconds(10);  // no way on without accepting
  EXPECT_EQ(g.scenes.activeSceneIndex(), 0);
  g.click("Canvas/privacypanal/accept");
  EXPECT_EQ(g.prefs().get("PrivacyAccepted"), 1);
  EXPECT_FALSE(g.active("Canvas/privacypanal"));
  EXPECT_TRUE(g.active("Canvas/loading"));
  ASSERT_TRUE(g.reach(1, 6));
  EXPECT_EQ(g.scenes.activeSceneName(), "menu");
  EXPECT_TRUE(g.active("Canvas/mainmenu"));
  EXPECT_EQ(g.services.listener.volume(), 1.0f);
  EXPECT_EQ(level_manager::instance.get(), g.at("Levels").getComponent<level_manager>());
}

TEST(GameScenes, ALaterStartGoesStraightToTheLoadingScreen) {
  Game g;
  // Stored before the boot, so the start-up scene already finds the consent when it opens.
  g.prefs().set("PrivacyAccepted", 1);
  g.boot();
  g.frames(1);
  EXPECT_FALSE(g.active("Canvas/privacypanal"));
  EXPECT_TRUE(g.active("Canvas/loading"));
  EXPECT_TRUE(g.reach(1, 6));
}

TEST(GameScenes, ModeVehicleAndLevelLeadToTheLevelLoadingScreenWithTheRunState) {
  Game g;
  g.prefs().set("PrivacyAccepted", 1);
  // Exactly the price of the second truck, so buying it must leave 0 coins.
  g.prefs().set("coins", 6000);
  g.prefs().set("levels_unlocked2", 2);
  g.boot();
  ASSERT_TRUE(g.reach(1, 6));
  g.click("Canvas/mainmenu/play");
  g.click("Canvas/mode_selection/oilTanker");
  EXPECT_EQ(MainMenu_Manager::mode_number, 1);
  EXPECT_TRUE(g.active("Canvas/trucks"));
  EXPECT_TRUE(g.active("Canvas/trucks/models/oil_tanker"));
  g.click("Canvas/trucks/right");
  EXPECT_TRUE(g.active("Canvas/trucks/buy"));
  g.frames(1);
  EXPECT_EQ(g.at("Canvas/trucks/price").getComponent<eng::Text>()->text, " 6000");
  g.click("Canvas/trucks/buy");
  EXPECT_EQ(g.prefs().get("coins"), 0);
  EXPECT_EQ(g.prefs().get("vehicle1"), 1);
  g.click("Canvas/trucks/select");
  EXPECT_FALSE(g.active("Canvas/trucks"));
  EXPECT_TRUE(g.active("Canvas/levelPanel1"));
  // Progress 2 in mode 1: levels 1 to 3 are open, level 3 is the newest.
  EXPECT_TRUE(g.at("Canvas/levelPanel1/levels1/level3").getComponent<eng::Button>()->interactable);
  EXPECT_TRUE(g.active("Canvas/levelPanel1/levels1/level3/newest"));
  EXPECT_FALSE(g.at("Canvas/levelPanel1/levels1/level4").getComponent<eng::Button>()->interactable);
  g.click("Canvas/levelPanel1/levels1/level3");
  // Level numbers count from one: the button level3 gives 3, not 2.
  EXPECT_EQ(MainMenu_Manager::level_Index, 3);
  EXPECT_EQ(vehicles_selection1::counter, 1);
  EXPECT_TRUE(g.active("Canvas/loadingMode2"));
  EXPECT_EQ(g.world.time().timeScale(), 1.0f);
}

// The truck screens show the chosen truck on a stand that turns slowly, half a degree a frame,
// whichever truck is shown.
TEST(GameScenes, TheTruckScreensTurnTheirTruckOnItsStand) {
  for (const char* mode : {"oilTanker", "cargo"}) {
    SCOPED_TRACE(mode);
    Game g;
    g.prefs().set("PrivacyAccepted", 1);
    g.boot();
    ASSERT_TRUE(g.reach(1, 6));
    g.click("Canvas/mainmenu/play");
    g.click(std::string("Canvas/mode_selection/") + mode);
    // The first letter picks the screen: "oilTanker" gives trucks, "cargo" gives cargoTrucks.
    const std::string screen = std::string("Canvas/") + (mode[0] == 'o' ? "trucks" : "cargoTrucks");
    for (const char* truck : {"oil_tanker", "heavy_tanker"}) {
      eng::GameObject& stand = g.at(screen + "/models/" + truck + "/Truck");
      ASSERT_TRUE(stand.activeInHierarchy()) << truck;
      const eng::Vec3 at = stand.position();
      const float before = stand.eulerAngles().y;
      g.frames(60);
      float turned = stand.eulerAngles().y - before;
      // The angle wraps at 360: from 350 to 20 the difference is -330, and adding 360 gives the 30
      // degrees really turned.
      if (turned < 0) turned += 360;
      // 60 frames at half a degree make 30; the tolerance of 1 allows for two frames more or less.
      EXPECT_NEAR(turned, 30, 1) << truck;
      EXPECT_LT(eng::distance(stand.position(), at), 1e-3f) << "it turns in place";
      g.click(screen + "/right");
    }
  }
}

TEST(GameScenes, ThePassengerRoadEndsInTheLevelSceneWithTheRunStateInPlace) {
  // The same start-up and menu scenes in front of a stand-in level scene at build index 2.
  Game g(CITYHAUL_SOURCE_DIR "/tests/fixtures/scenes/menus");
  g.prefs().set("PrivacyAccepted", 1);
  // Progress 1 in mode 0 opens levels 1 and 2, so level2 below can be pressed and is the newest.
  g.prefs().set("levels_unlocked1", 1);
  g.boot();
  ASSERT_TRUE(g.reach(1, 6));
  g.click("Canvas/mainmenu/play");
  g.click("Canvas/mode_selection/passenger");
  EXPECT_TRUE(g.active("Canvas/buses/models/city_bus"));
  g.click("Canvas/buses/left");  // wraps to the last bus
  // Stepping left from 0 lands on 2, the last of three buses; the step right afterwards wraps back
  // to 0, the value checked in the level scene.
  EXPECT_EQ(vehicles_selection::counter, 2);
  g.click("Canvas/buses/right");
  g.click("Canvas/buses/select");
  g.click("Canvas/levelPanel0/levels/level2");
  EXPECT_TRUE(g.active("Canvas/loadingMode1"));
  g.realSeconds(3.9);
  // Still in the menu after 3.9 seconds and in the level within one more, which pins the loading
  // screen's length from both sides.
  EXPECT_EQ(g.scenes.activeSceneIndex(), 1);
  ASSERT_TRUE(g.reach(2, 1));
  EXPECT_EQ(g.scenes.activeSceneName(), "level");
  EXPECT_EQ(MainMenu_Manager::mode_number, 0);
  EXPECT_EQ(MainMenu_Manager::level_Index, 2);
  EXPECT_EQ(vehicles_selection::counter, 0);

  // Home again: the run state is still there and the level screen opens for the last mode.
  ASSERT_TRUE(g.scenes.loadScene(1));
  ASSERT_TRUE(g.reach(1, 1));
  EXPECT_EQ(MainMenu_Manager::level_Index, 2);
  EXPECT_TRUE(g.at("Canvas/levelPanel0/levels/level2").getComponent<eng::Button>()->interactable);
  EXPECT_FALSE(g.active("Canvas/levelPanel0"));
  // Reads the object's own flag because its panel is closed, so `active()` would be false here
  // whatever the marker shows.
  EXPECT_TRUE(g.at("Canvas/levelPanel0/levels/level2/newest").activeSelf());
}

TEST(GameScenes, FreeModeGoesStraightToTheLevelScene) {
  Game g(CITYHAUL_SOURCE_DIR "/tests/fixtures/scenes/menus");
  g.prefs().set("PrivacyAccepted", 1);
  g.boot();
  ASSERT_TRUE(g.reach(1, 6));
  g.click("Canvas/mainmenu/play");
  g.click("Canvas/mode_selection/free");
  EXPECT_EQ(MainMenu_Manager::mode_number, 4);
  // No vehicle or level is picked on this road; the mode button alone must start the load.
  ASSERT_TRUE(g.reach(2, 5));
}
