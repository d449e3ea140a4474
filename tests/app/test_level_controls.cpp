// The control scheme of the settings in the game's own level scene, played headless: what shows,
// and the bus driven by the on-screen pedals, buttons and wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/level_start.h"
#include "app/program.h"
#include "app/scene_tools.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/button.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/touch_controls.h"
#include "packages/vehicle/vehicle_settings.h"

namespace {

constexpr const char* kControls = "Canvas/Driving controls";

struct Level {
  app::Program program{[] {
    app::ProgramOptions o;
    o.sceneRoot = app::defaultSceneRoot();
    return o;
  }()};
  // Stores the settings' choice (a missing value stays missing), then starts passenger level 1.
  Level(int controlType, int control) {
    program.start();
    auto& prefs = *world().service<eng::PreferenceStore>();
    if (controlType >= 0) prefs.set("controlType", controlType);
    if (control >= 0) prefs.set("control", control);
    app::bootIntoLevel(program, app::LevelStart{0, 1});
    frames(60);  // the bus settles on its wheels
  }
  eng::World& world() { return program.world(); }
  eng::GameObject& at(const std::string& path) {
    eng::GameObject* o = world().findByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  bool shown(const std::string& set) {
    return at(std::string(kControls) + "/" + set).activeInHierarchy();
  }
  template <class T>
  T& control(const std::string& path) {
    return *at(std::string(kControls) + "/" + path).getComponent<T>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) program.frame();
  }
  vehicle::CarController& bus() {
    return *at("Vehicles/bus1").getComponent<vehicle::CarController>();
  }
  float heading() {
    eng::Vec3 f = at("Vehicles/bus1").forward();
    return std::atan2(f.x, f.z) * eng::kRadToDeg;
  }
};

eng::PointerEvent finger(long long id, float x, float y) {
  return {id, x, y, {0, 0, 200, 200}};  // a 200 px control at the window's corner
}

TEST(LevelControls, TheSettingsChooseWhatDrivesTheBusOnScreen) {
  struct Case {
    int controlType, control;  // -1: not stored
    bool keys, wheel, buttons;
  };
  const Case cases[] = {
      {-1, -1, true, false, false},  // a fresh install on the desktop: the keyboard
      {0, 1, true, false, false},
      {1, -1, false, true, false},  // on-screen, no scheme stored yet: the wheel
      {1, 1, false, true, false},
      {1, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.controlType) + " " + std::to_string(c.control));
    Level level(c.controlType, c.control);
    EXPECT_EQ(level.shown("Keys"), c.keys);
    EXPECT_EQ(level.shown("Wheel and pedals"), c.wheel);
    EXPECT_EQ(level.shown("Buttons"), c.buttons);
  }
}

TEST(LevelControls, TheOnScreenButtonsDriveTheBusAndGoWhenTheSchemeChanges) {
  Level level(1, 0);
  auto& gas = level.control<vehicle::TouchPedal>("Buttons/Gas");
  auto& left = level.control<vehicle::TouchPedal>("Buttons/Left");
  const float start = level.heading();
  ASSERT_TRUE(gas.pointerDown(finger(1, 100, 100)));
  level.frames(180);
  EXPECT_GT(level.bus().currentSpeedKmh, 10);
  ASSERT_TRUE(left.pointerDown(finger(2, 100, 100)));  // a second finger steers meanwhile
  level.frames(90);
  EXPECT_LT(level.heading(), start - 5);  // turned left
  left.pointerUp(2);

  // The player picks the wheel: the buttons go and let go of the finger on them.
  level.world().service<eng::PreferenceStore>()->set("control", 1);
  level.frames(1);
  EXPECT_FALSE(level.shown("Buttons"));
  EXPECT_TRUE(level.shown("Wheel and pedals"));
  EXPECT_FALSE(gas.held());
  EXPECT_EQ(level.world().service<eng::Input>()->throttle(), 0);
}

TEST(LevelControls, TheWheelAndPedalsDriveTheBus) {
  Level level(1, 1);
  auto& wheel = level.control<vehicle::SteeringWheel>("Wheel and pedals/Steering wheel");
  auto& gas = level.control<vehicle::TouchPedal>("Wheel and pedals/Accelerator");
  const float start = level.heading();
  ASSERT_TRUE(gas.pointerDown(finger(1, 100, 100)));
  ASSERT_TRUE(wheel.pointerDown(finger(2, 100, 190)));  // the top of the rim
  wheel.pointerMove(finger(2, 190, 100));               // a quarter turn right
  level.frames(240);
  EXPECT_GT(level.bus().currentSpeedKmh, 10);
  EXPECT_GT(level.bus().steering(), 0.4f);
  EXPECT_GT(level.heading(), start + 5);  // turned right
  // Let go: the wheel turns back, the bus rolls on straight.
  wheel.pointerUp(2);
  level.frames(60);
  EXPECT_EQ(wheel.angle(), 0);
  EXPECT_EQ(level.bus().steering(), 0);
}

}  // namespace

namespace {

// The settings panel of the menu offers the three in turn: keyboard, steering wheel, buttons.
TEST(LevelControls, TheSettingsPanelGoesRoundKeyboardWheelAndButtons) {
  const std::string data = std::string(CITYHAUL_BINARY_DIR) + "/level_controls_data";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  app::ProgramOptions o;
  o.sceneRoot = app::defaultSceneRoot();
  o.dataDir = data;
  app::Program program(o);
  program.start();
  program.loadNow(1);
  eng::World& w = program.world();
  auto at = [&](const char* name) -> eng::GameObject& {
    eng::GameObject* g = w.findByPath(std::string("Canvas/settings/") + name);
    if (!g) throw std::runtime_error(name);
    return *g;
  };
  auto press = [&](const char* name) {
    auto* b = at(name).getComponent<eng::Button>();
    ASSERT_TRUE(b && b->pressed()) << name;
    program.frame();
  };
  auto& prefs = *w.service<eng::PreferenceStore>();
  w.findByPath("Canvas/settings")->setActive(true);
  program.frame();
  // A fresh install: the keyboard, shown over the two on-screen choices.
  EXPECT_TRUE(at("keyboard").activeInHierarchy());
  press("keyboard");
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Mobile);
  EXPECT_EQ(prefs.get("controlType"), 1);
  EXPECT_EQ(prefs.get("control"), 1);
  EXPECT_FALSE(at("keyboard").activeInHierarchy());
  EXPECT_TRUE(at("steer").activeInHierarchy());
  press("steer");
  EXPECT_EQ(prefs.get("control"), 0);
  EXPECT_TRUE(at("buttons").activeInHierarchy());
  EXPECT_FALSE(at("steer").activeInHierarchy());
  press("buttons");
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Keyboard);
  EXPECT_EQ(prefs.get("controlType"), 0);
  EXPECT_TRUE(at("keyboard").activeInHierarchy());
  press("keyboard");  // the wheel again
  // The next run of the game drives the level with it.
  program.start();
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Keyboard);
  app::bootIntoLevel(program, app::LevelStart{0, 1});
  program.frame();
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Mobile);
  EXPECT_TRUE(
      program.world().findByPath("Canvas/Driving controls/Wheel and pedals")->activeInHierarchy());
}

}  // namespace
