// The driving HUD of the shipped level scene: what it reads while the vehicle drives, at a stop,
// in a tanker run and when a panel comes up.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_placement.h"
#include "engine/ui/text.h"
#include "game/level/DrivingHud.h"
#include "game/level/GameManager.h"
#include "game/level/TimeController.h"
#include "game/menu/MainMenu_Manager.h"
#include "game_scene.h"
#include "packages/vehicle/car_controller.h"

namespace {

class HudOnTheShippedLevel : public windowtest::GameScene {
 protected:
  // Loads the level scene for `mode` and `level`, with `units` stored as the speed units.
  void start(int mode, int level, int units = 0) {
    eng::TypeRegistry::global().resetStatics();
    world = std::make_unique<eng::World>();
    eng::PlatformServices::install(*world, "");
    world->ownService(std::make_unique<eng::PhysicsWorld>(*world));
    world->service<eng::PreferenceStore>()->set(DrivingHud::kUnitsKey, units);
    MainMenu_Manager::mode_number = mode;
    MainMenu_Manager::level_Index = level;
    auto& scenes = world->ownService(
        std::make_unique<eng::SceneManager>(*world, std::string(CITYHAUL_SOURCE_DIR) + "/scenes"));
    ASSERT_TRUE(scenes.loadFile("level.json"));
    ASSERT_TRUE(scenes.applyPendingNow());
  }
  // Runs frames with the accelerator held at `throttle` (the player's input, as a pedal gives it).
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      world->service<eng::Input>()->setThrottle(throttle);
      world->tick(1.0 / 60);
    }
  }
  float throttle = 0;
  std::string text(const std::string& path) { return at(path).getComponent<eng::Text>()->text; }
  float fill(const std::string& path) { return at(path).getComponent<eng::Image>()->fillAmount; }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  vehicle::CarController& car(const std::string& path) {
    return *at(path).getComponent<vehicle::CarController>();
  }
  static constexpr const char* kHud = "Canvas/Driving HUD";
  std::string hud(const std::string& rest) { return std::string(kHud) + "/" + rest; }
};

TEST(DrivingHudText, LevelCardSpeedAndGear) {
  EXPECT_EQ(DrivingHud::cardFor(3, 0, 3, 240), "Level 3: pick up at three stops in 4:00");
  EXPECT_EQ(DrivingHud::cardFor(1, 0, 1, 125), "Level 1: pick up at one stop in 2:05");
  EXPECT_EQ(DrivingHud::cardFor(12, 1, 0, 59.6f), "Level 12: deliver the fuel in 1:00");
  EXPECT_EQ(DrivingHud::cardFor(2, 2, 0, 65), "Level 2: couple the trailer in 1:05");
  EXPECT_EQ(DrivingHud::cardFor(4, 4, 0, -1), "Level 4: drive to the end point");
  EXPECT_EQ(DrivingHud::shownSpeed(100, false), 100);
  EXPECT_EQ(DrivingHud::shownSpeed(100, true), 62);
  EXPECT_EQ(DrivingHud::shownSpeed(-12.4f, false), 12);  // reversing reads as a speed
  EXPECT_EQ(DrivingHud::gearName(-1), "R");
  EXPECT_EQ(DrivingHud::gearName(3), "3");
}

TEST_F(HudOnTheShippedLevel, ReadsTheBusWhileItDrivesToTheStopAndBoards) {
  start(0, 3);
  run(0.1);
  // Level 3's stop is 61 m ahead of its start, straight up the road.
  EXPECT_TRUE(shown("Canvas/Level card"));
  EXPECT_EQ(text("Canvas/Level card/Text"), "Level 3: pick up at one stop in 2:10");
  EXPECT_EQ(text(hud("Objective/Goal")), "Stop 1 of 1");
  EXPECT_EQ(text(hud("Objective/Distance")), "61 m");
  const auto tip = at(hud("Objective/Dial/Dot 4")).getComponent<eng::RectPlacement>()->offset;
  EXPECT_NEAR(tip.x, 0, 0.5);
  EXPECT_GT(tip.y, 40);  // straight up: straight ahead
  EXPECT_EQ(text(hud("Speedometer/Speed")), "0");
  EXPECT_EQ(text(hud("Speedometer/Unit")), "km/h");

  vehicle::CarController& bus = car("Vehicles/bus1");
  throttle = 1;
  run(5);
  EXPECT_FALSE(shown("Canvas/Level card"));  // four seconds of driving
  EXPECT_GT(bus.currentSpeedKmh, 10);
  EXPECT_EQ(text(hud("Speedometer/Speed")),
            std::to_string(DrivingHud::shownSpeed(bus.currentSpeedKmh, false)));
  EXPECT_EQ(text(hud("Speedometer/Gear box/Gear")), std::to_string(bus.gear));
  EXPECT_NEAR(fill(hud("Speedometer/Rpm")), bus.engineRpm / 2600, 0.01);
  const int left = std::stoi(text(hud("Objective/Distance")));
  EXPECT_LT(left, 61);
  EXPECT_GT(left, 0);

  // At the stop: the ring fills while the passengers board, then the goal is the drop-off.
  throttle = 0;
  at("Vehicles/bus1").setPosition({0, 0.6f, 61});
  run(0.2);
  EXPECT_TRUE(shown(hud("Boarding")));
  const float early = fill(hud("Boarding/Ring"));
  run(2);
  EXPECT_GT(fill(hud("Boarding/Ring")), early + 0.3f);
  run(3);
  EXPECT_FALSE(shown(hud("Boarding")));
  EXPECT_EQ(text(hud("Objective/Goal")), "Drop off");
  EXPECT_NE(text(hud("Objective/Distance")), "");
}

TEST_F(HudOnTheShippedLevel, TimerWarnsInItsLastSecondsAndPanelsClearTheScreen) {
  start(0, 1);
  run(0.1);
  auto& timer = *at("Canvas/Gameplay canvas/Timer").getComponent<eng::Text>();
  EXPECT_EQ(timer.color.g, 1.0f);
  at("Canvas/Gameplay canvas/Timer").getComponent<TimeController>()->timeToCompleteLevel[0] = 21;
  run(0.5);
  EXPECT_EQ(timer.color.g, 1.0f);
  run(1);
  EXPECT_LT(timer.color.g, 0.5f);  // 19.5 s left
  EXPECT_TRUE(shown(hud("Speedometer")));
  EXPECT_TRUE(shown("Canvas/Driving controls"));
  GameManager::instance->level_fail();
  run(0.1);
  EXPECT_FALSE(shown(hud("Speedometer")));
  EXPECT_FALSE(shown(hud("Objective")));
  EXPECT_FALSE(shown("Canvas/Driving controls"));
}

TEST_F(HudOnTheShippedLevel, MilesPerHourWhenChosen) {
  start(0, 1, 1);
  throttle = 1;
  run(4);
  EXPECT_EQ(text(hud("Speedometer/Unit")), "mph");
  EXPECT_EQ(text(hud("Speedometer/Speed")),
            std::to_string(DrivingHud::shownSpeed(car("Vehicles/bus1").currentSpeedKmh, true)));
}

TEST_F(HudOnTheShippedLevel, TankerRunsShowTheFuelGaugeAndDrivingUsesFuel) {
  start(1, 3);
  run(0.1);
  EXPECT_FALSE(shown(hud("Fuel")));  // the opening's shots are up
  run(5);
  ASSERT_TRUE(shown(hud("Fuel")));
  EXPECT_FLOAT_EQ(fill(hud("Fuel/Bar")), 1.0f);
  EXPECT_EQ(text(hud("Objective/Goal")), "Deliver the fuel");
  throttle = 1;
  run(4);
  EXPECT_LT(fill(hud("Fuel/Bar")), 0.99f);
  EXPECT_GT(fill(hud("Fuel/Bar")), 0.5f);

  throttle = 0;
  start(0, 1);
  run(0.1);
  EXPECT_FALSE(shown(hud("Fuel")));  // not on a bus
}

}  // namespace
