// The driving HUD of the shipped level scene: what it reads while the vehicle drives, at a stop,
// in a tanker run and when a panel comes up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#ifdef CITYHAUL_HAS_WINDOW  // the windowed pictures below need the window backend
#include "backend/player.h"
#include "backend/screenshot.h"
#include "backend/ui_layout.h"
#endif
#include "engine/input/input.h"
#include "engine/platform/display_settings.h"
#include "engine/platform/preference_store.h"
#include "engine/render/material_file.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_placement.h"
#include "engine/ui/text.h"
#include "game/cameras/miniMap.h"
#include "game/level/DrivingHud.h"
#include "game/level/GameManager.h"
#include "game/level/LevelResult.h"
#include "game/level/LevelRoute.h"
#include "game/level/LevelTimeLimit.h"
#include "game/level/TimeController.h"
#include "game/level/completeReward.h"
#include "game/menu/GameOptions.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/menu/ShopStats.h"
#include "game/menu/vehicles_selection.h"
#include "game/state/PrefKeys.h"
#include "game_scene.h"
#include "packages/vehicle/car_controller.h"

namespace {

class HudOnTheShippedLevel : public windowtest::GameScene {
 protected:
  // Loads the level scene for `mode` and `level`, with `units` stored as the speed units, in a
  // new world that keeps the earlier one's preferences (the player's saved data).
  void start(int mode, int level, int units = 0) {
    std::map<std::string, int> kept;
    if (world)
      for (const std::string& k : world->service<eng::PreferenceStore>()->keys())
        kept[k] = world->service<eng::PreferenceStore>()->get(k);
    world.reset();
    eng::TypeRegistry::global().resetStatics();
    world = std::make_unique<eng::World>();
    eng::PlatformServices::install(*world, "");
    world->ownService(std::make_unique<eng::PhysicsWorld>(*world));
    for (const auto& [k, v] : kept) world->service<eng::PreferenceStore>()->set(k, v);
    const std::string root = std::string(CITYHAUL_SOURCE_DIR) + "/scenes";
    std::string error;
    ASSERT_GT(eng::loadMaterialFile(*world->service<eng::MaterialLibrary>(),
                                    world->service<eng::TextureRegistry>(),
                                    root + "/materials.json", error),
              0)
        << error;
    world->service<eng::PreferenceStore>()->set(PrefKeys::speedUnits, units);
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
  // Level 3 starts in the bay of Stop City Hall; its stop, Stop Library, is straight up Main
  // Avenue. The card gives the level's own limit.
  const float limit = at("Levels/L3").getComponent<LevelTimeLimit>()->seconds;
  EXPECT_TRUE(shown("Canvas/Level card"));
  EXPECT_EQ(text("Canvas/Level card/Text"), DrivingHud::cardFor(3, 0, 1, limit));
  EXPECT_EQ(text(hud("Objective/Goal")), "Stop 1 of 1");
  // The distance is the road left to the stop, along the level's route.
  const auto* route = at("Levels/L3").getComponent<LevelRoute>();
  ASSERT_NE(route, nullptr);
  const int first = std::stoi(text(hud("Objective/Distance")));
  EXPECT_GT(first, 200);
  EXPECT_NEAR(first, route->lengthBetween(0, static_cast<size_t>(route->legs[0])), 3);
  const auto tip = at(hud("Objective/Dial/Dot 4")).getComponent<eng::RectPlacement>()->offset;
  EXPECT_GT(tip.y, 40);  // up the avenue: ahead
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
  EXPECT_LT(left, first);
  EXPECT_GT(left, 0);

  // At the stop: the ring fills while the passengers board, then the goal is the drop-off.
  throttle = 0;
  at("Vehicles/bus1").setPosition(at("Levels/L3/Stop").position() + eng::Vec3(0, 0.5f, 0));
  run(0.2);
  EXPECT_TRUE(shown(hud("Boarding")));
  EXPECT_EQ(text(hud("Objective/Goal")), "Stop 1 of 1");
  const float early = fill(hud("Boarding/Ring"));
  run(2);
  EXPECT_GT(fill(hud("Boarding/Ring")), early + 0.3f);
  run(3);
  EXPECT_FALSE(shown(hud("Boarding")));
  EXPECT_EQ(text(hud("Objective/Goal")), "Drop off");
  EXPECT_NE(text(hud("Objective/Distance")), "");
}

TEST_F(HudOnTheShippedLevel, OnALevelsRouteTheArrowTheDistanceAndTheMapFollowTheRoad) {
  start(0, 3);
  // Level 3's route leaves Stop City Hall's bay and runs up Main Avenue to Stop Library.
  auto* route = at("Levels/L3").getComponent<LevelRoute>();
  ASSERT_NE(route, nullptr);
  ASSERT_FALSE(route->legs.empty());
  const eng::Vec3 stop = at("Levels/L3/Stop").position();
  auto crow = [&](eng::Vec3 from) {
    eng::Vec3 d = stop - from;
    d.y = 0;
    return static_cast<int>(std::lround(d.length()));
  };
  auto shownDistance = [&] { return std::stoi(text(hud("Objective/Distance"))); };
  const auto leg = static_cast<size_t>(route->legs[0]);
  run(1.2);  // the map finds the bus after a second
  // Along the road, which is longer than the way the crow flies.
  const eng::Vec3 start = at("Vehicles/bus1").position();
  EXPECT_NEAR(shownDistance(), route->lengthBetween(0, leg), 3);
  EXPECT_GT(shownDistance(), crow(start));
  const miniMap& map = *at("Minimap/Map arrow").getComponent<miniMap>();
  auto count = [&](miniMap::DotKind k) {
    return std::count_if(map.dots().begin(), map.dots().end(),
                         [&](const miniMap::Dot& d) { return d.kind == k; });
  };
  EXPECT_GT(count(miniMap::DotKind::RouteAhead), 20);
  for (const miniMap::Dot& d : map.dots()) {  // inside the map's corner of the screen
    EXPECT_TRUE(d.x > 0.012f && d.x < 0.212f && d.y > 0.3f && d.y < 0.64f) << d.x << ", " << d.y;
  }
  EXPECT_TRUE(shown("Minimap/Map canvas/Map dots/Dot 1"));
  EXPECT_EQ(at("Minimap/Map canvas/Map dots/Dot 1").getComponent<eng::Image>()->sprite, "circle");

  // Halfway up the leg: what is behind is faint, and the rest of the road is left.
  const size_t half = leg / 2;
  at("Vehicles/bus1").setPosition(route->points[half] + eng::Vec3(0, 0.6f, 0));
  run(0.2);
  EXPECT_NEAR(shownDistance(), route->lengthBetween(half, leg), 3);
  EXPECT_GT(count(miniMap::DotKind::Route), 5);

  // Without the route: straight at the stop again.
  route->setEnabled(false);
  at("Vehicles/bus1").setPosition(start);
  run(0.2);
  EXPECT_EQ(shownDistance(), crow(start));
  EXPECT_TRUE(map.dots().empty());
  EXPECT_FALSE(shown("Minimap/Map canvas/Map dots/Dot 1"));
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
  start(1, 7);  // a level whose opening is the short fly-over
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

namespace {

TEST(LevelStarsRule, StarsByTheShareOfTheLimitLeft) {
  struct Case {
    float left, limit;
    int stars;
  };
  for (const Case& c : {Case{65, 130, 3}, Case{64.9f, 130, 2}, Case{32.5f, 130, 2},
                        Case{32, 130, 1}, Case{0, 130, 1}, Case{0, 0, 3}})
    EXPECT_EQ(LevelStars::starsFor(c.left, c.limit), c.stars) << c.left << " of " << c.limit;
  EXPECT_EQ(LevelStars::key(0, 3), "stars0_3");
}

TEST_F(HudOnTheShippedLevel, TheWinPanelsFiguresAddUpToWhatThePlayerGainsAndItsStarsAreKept) {
  start(0, 3);
  auto& prefs = *world->service<eng::PreferenceStore>();
  prefs.set("coins", 100);
  run(0.1);
  auto& limit =
      at("Canvas/Gameplay canvas/Timer").getComponent<TimeController>()->timeToCompleteLevel;
  limit[2] = 0.3f * 130;  // 39 s of 2:10 left: two stars
  GameManager::instance->level_completed();
  run(0.1);
  const std::string panel = "Canvas/Success panel/";
  EXPECT_EQ(text(panel + "Earning"), "140");
  EXPECT_EQ(text(panel + "Time bonus"), "70");
  EXPECT_EQ(text(panel + "Completion bonus"), std::to_string(GameManager::kCompletionCoins));
  EXPECT_EQ(text(panel + "Total"), "410");  // 140 + 70 + 200
  EXPECT_EQ(prefs.get("coins"), 510);
  EXPECT_EQ(text(panel + "Balance/Value"), "510");
  EXPECT_EQ(text(panel + "Stars/Time left"), "0:39 left");
  auto lit = [&](int i) {
    return at(panel + "Stars/Star " + std::to_string(i)).getComponent<eng::Image>()->color.g > 0.7f;
  };
  EXPECT_TRUE(lit(1));
  EXPECT_TRUE(lit(2));
  EXPECT_FALSE(lit(3));
  EXPECT_EQ(prefs.get("stars0_3"), 2);
  // The double reward pays the level's reward once more: the total follows.
  at(panel + "Total").getComponent<completeReward>()->DoubleReward();
  run(0.1);
  EXPECT_EQ(text(panel + "Total"), "620");
  EXPECT_EQ(text(panel + "Balance/Value"), "720");

  // A slower run keeps the best; a faster one raises it.
  for (auto [share, best] : {std::pair{0.1f, 2}, std::pair{0.8f, 3}}) {
    start(0, 3);
    run(0.1);
    at("Canvas/Gameplay canvas/Timer").getComponent<TimeController>()->timeToCompleteLevel[2] =
        share * 130;
    GameManager::instance->level_completed();
    run(0.1);
    EXPECT_EQ(world->service<eng::PreferenceStore>()->get("stars0_3"), best);
  }
}

TEST_F(HudOnTheShippedLevel, TheFailPanelSaysWhy) {
  start(0, 1);
  run(0.1);
  at("Canvas/Gameplay canvas/Timer").getComponent<TimeController>()->timeToCompleteLevel[0] = 0.2f;
  run(0.5);
  ASSERT_TRUE(shown("Canvas/Fail panel"));
  EXPECT_EQ(text("Canvas/Fail panel/Reason"), "Time is up");

  // Level 1's hurdle stands on the pavement just past the bay of its stop: a bus driven at it
  // from the lane beside the bay (clear of the stop's marker) hits it.
  start(0, 1);
  run(0.1);
  at("Vehicles/bus1")
      .setPositionAndRotation(at("Levels/L1/Hurdle").position() + eng::Vec3(-4.4f, 0.05f, -10),
                              eng::Quat::euler(0, 24, 0));
  throttle = 1;
  run(6);
  throttle = 0;
  ASSERT_TRUE(shown("Canvas/Fail panel"));
  EXPECT_EQ(text("Canvas/Fail panel/Reason"), "You hit a hurdle");

  // Tanker level 2 ends on Dock 2: the sea begins 18 m past its end point.
  start(1, 2);
  run(5);
  at("Vehicles/truck1").setPosition({890, 0.6f, -152});
  run(6);
  ASSERT_TRUE(shown("Canvas/Fail panel"));
  EXPECT_EQ(text("Canvas/Fail panel/Reason"), "You drove into the water");
}

}  // namespace

namespace {

#ifdef CITYHAUL_HAS_WINDOW
// Pictures of the HUD and the result panels in a real window (build/default/screens/hud_*.png,
// the ones in docs/screenshots/ come from here); skipped without a display.
TEST_F(HudOnTheShippedLevel, InTheWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const std::string dir = std::string(CITYHAUL_BINARY_DIR) + "/screens";
  std::filesystem::create_directories(dir);
  auto shoot = [&](const std::string& name, int w, int h) {
    backend::PlayerOptions options;
    options.keepMeshData = true;  // several windows open on this world, one after another
    options.vsync = false;
    options.sound = false;
    options.width = w;
    options.height = h;
    backend::Player player(*world, options);
    std::string error;
    EXPECT_TRUE(player.open(error)) << error;
    const std::string file = dir + "/hud_" + name + ".png";
    player.setScreenshot(file);
    player.setFrameLimit(2);
    EXPECT_EQ(player.run(), 0);
    return backend::readPng(file);
  };
  // The pixel at the centre of an object's rectangle, as laid out at w x h.
  auto centre = [&](const backend::RgbaImage& img, const std::string& path, int w, int h) {
    const eng::UiRect r = [&] {
      for (const backend::UiNode& n : backend::layoutUi(*world, float(w), float(h)).nodes)
        if (n.object == &at(path)) return n.rect;
      return eng::UiRect{};
    }();
    const int x = int(r.x + r.width / 2), y = h - 1 - int(r.y + r.height / 2);
    const std::uint8_t* p = &img.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };

  start(0, 3);
  throttle = 1;
  run(2.5);
  shoot("driving", 1280, 720);
  shoot("driving_tall", 720, 1280);
  throttle = 0;
  at("Vehicles/bus1").setPosition(at("Levels/L3/Stop").position() + eng::Vec3(0, 0.5f, 0));
  run(2);
  auto img = shoot("boarding", 1280, 720);
  const auto ring = centre(img, "Canvas/Driving HUD/Boarding/Back", 1280, 720);
  EXPECT_LT(ring[0], 90);  // the dark disc behind the ring, not the road
  run(5);

  at("Canvas/Gameplay canvas/Timer").getComponent<TimeController>()->timeToCompleteLevel[2] = 50;
  GameManager::instance->level_completed();
  run(0.1);
  img = shoot("win", 1280, 720);
  const auto gold = centre(img, "Canvas/Success panel/Stars/Star 1", 1280, 720);
  const auto grey = centre(img, "Canvas/Success panel/Stars/Star 3", 1280, 720);
  EXPECT_GT(gold[0], 200);
  EXPECT_GT(gold[1], 150);
  EXPECT_LT(gold[2], 100);
  EXPECT_LT(grey[0], 120);
  shoot("win_tall", 720, 1280);

  start(1, 3);
  run(5);
  throttle = 1;
  run(3);
  shoot("tanker", 1280, 720);
  at("Canvas/Gameplay canvas/Timer").getComponent<TimeController>()->timeToCompleteLevel[2] = 0.1f;
  throttle = 0;
  run(0.5);
  shoot("fail", 1280, 720);
}

#endif  // CITYHAUL_HAS_WINDOW
}  // namespace

namespace {

class MenuPictures : public windowtest::GameScene {};

TEST(ShopWords, NotEnoughCoinsAndLitres) {
  EXPECT_EQ(ShopStats::shortOf(5000, 1200),
            "Not enough coins: you need 3800 more. Win levels to earn them.");
  EXPECT_EQ(ShopStats::litres(32000), "32 000 l");
  EXPECT_EQ(ShopStats::litres(800), "800 l");
  EXPECT_EQ(ShopStats::litres(1234567), "1 234 567 l");
}

// The shop's notice and the level grid's stars in a real window (build/default/screens/);
// skipped without a display.
#ifdef CITYHAUL_HAS_WINDOW
TEST_F(MenuPictures, ShopAndLevelGrid) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  load("menu.json");
  auto& prefs = *world->service<eng::PreferenceStore>();
  prefs.set("coins", 1200);
  prefs.set("stars0_1", 3);
  prefs.set("stars0_2", 2);
  prefs.set("stars0_3", 1);
  prefs.set("levels_unlocked1", 4);
  const std::string dir = std::string(CITYHAUL_BINARY_DIR) + "/screens";
  std::filesystem::create_directories(dir);
  auto shoot = [&](const std::string& name) {
    backend::PlayerOptions options;
    options.keepMeshData = true;  // several windows open on this world, one after another
    options.vsync = false;
    options.sound = false;
    backend::Player player(*world, options);
    std::string error;
    EXPECT_TRUE(player.open(error)) << error;
    player.setScreenshot(dir + "/hud_" + name + ".png");
    player.setFrameLimit(3);
    EXPECT_EQ(player.run(), 0);
  };
  showOnly("Canvas", "buses");
  world->tick(1.0 / 60);
  at("Canvas/buses").getComponent<VehicleScreen>()->right();
  world->tick(1.0 / 60);
  at("Canvas/buses/stats").getComponent<ShopStats>()->afterBuy();
  ASSERT_TRUE(at("Canvas/buses/notice").activeSelf());
  shoot("shop");
  showOnly("Canvas", "levelPanel0");
  auto star = [&](int level, int s) {
    return at("Canvas/levelPanel0/levels/level" + std::to_string(level) + "/stars/star" +
              std::to_string(s))
        .getComponent<eng::Image>()
        ->color.g;
  };
  EXPECT_GT(star(2, 2), 0.7f);
  EXPECT_LT(star(2, 3), 0.5f);
  EXPECT_LT(star(3, 2), 0.5f);
  EXPECT_FALSE(at("Canvas/levelPanel0/levels/level4/stars").activeSelf());
  shoot("level_grid");
}

#endif  // CITYHAUL_HAS_WINDOW
}  // namespace

namespace {

// The windowed player follows the stored window size and fullscreen while it runs.
#ifdef CITYHAUL_HAS_WINDOW
TEST_F(MenuPictures, TheWindowFollowsTheStoredSizeAndFullscreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  load("menu.json");
  auto& prefs = *world->service<eng::PreferenceStore>();
  backend::PlayerOptions options;
  options.vsync = false;
  options.sound = false;
  options.followSettings = true;
  backend::Player player(*world, options);
  std::string error;
  ASSERT_TRUE(player.open(error)) << error;
  const std::string file = std::string(CITYHAUL_BINARY_DIR) + "/screens/hud_window.png";
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  player.setScreenshot(file);
  long long frames = 0;
  auto runFor = [&](int n) {
    player.setFrameLimit(frames += n);
    EXPECT_EQ(player.run(), 0);
    return backend::readPng(file);
  };
  backend::RgbaImage img = runFor(5);
  EXPECT_EQ(img.width, 1280);  // nothing stored: the window as opened
  prefs.set(eng::DisplaySettings::windowSizeKey, 3);
  img = runFor(20);
  EXPECT_EQ(img.width, 1024);
  EXPECT_EQ(img.height, 768);
  prefs.set(eng::DisplaySettings::fullscreenKey, 1);
  img = runFor(20);
  EXPECT_GT(img.width, 1024);  // the whole display
  prefs.set(eng::DisplaySettings::fullscreenKey, 0);
  img = runFor(20);
  EXPECT_EQ(img.width, 1024);
}

#endif  // CITYHAUL_HAS_WINDOW
TEST(GameOptionsRule, CameraSensitivityIsHeldWithinItsRange) {
  eng::World w;
  eng::PlatformServices::install(w, "");
  auto& prefs = *w.service<eng::PreferenceStore>();
  EXPECT_EQ(GameOptions::cameraPercent(), 100);
  prefs.set(PrefKeys::cameraSensitivity, 900);
  EXPECT_EQ(GameOptions::cameraPercent(), 200);
  prefs.set(PrefKeys::cameraSensitivity, -3);
  EXPECT_EQ(GameOptions::cameraPercent(), 50);
}

}  // namespace
