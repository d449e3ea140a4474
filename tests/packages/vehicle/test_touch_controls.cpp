// The on-screen driving controls: the wheel, the pedals and buttons, several fingers at once, and
// the scheme the settings choose.
#include "packages/vehicle/touch_controls.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/ui/rect_placement.h"
#include "packages/vehicle/vehicle_settings.h"

namespace {

using vehicle::PedalRole;

struct TouchWorld : ::testing::Test {
  eng::World w;
  eng::PlatformServices services{w, ""};
  const eng::UiRect wheelRect{100, 100, 200, 200};  // centre (200, 200)
  const eng::UiRect pedalRect{900, 100, 100, 200};

  TouchWorld() { eng::TypeRegistry::global().resetStatics(); }
  ~TouchWorld() override { eng::TypeRegistry::global().resetStatics(); }
  eng::Input& input() { return services.input; }
  eng::PointerEvent at(long long id, float x, float y, const eng::UiRect& r) {
    return {id, x, y, r};
  }
  vehicle::TouchPedal& pedal(const char* name, PedalRole role, eng::GameObject* parent = nullptr) {
    auto& p = w.createObject(name, parent).addComponent<vehicle::TouchPedal>();
    p.role = role;
    return p;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.tick(1.0 / 60);
  }
};

TEST_F(TouchWorld, TheWheelTurnsWithTheFingerAroundItsCentreAndSpringsBack) {
  auto& wheelObj = w.createObject("Wheel");
  wheelObj.addComponent<eng::RectPlacement>().size = {200, 200, 0};
  auto& wheel = wheelObj.addComponent<vehicle::SteeringWheel>();
  auto& knob = w.createObject("Knob", &wheelObj).addComponent<eng::RectPlacement>();
  wheel.knob = &knob.gameObject();

  ASSERT_TRUE(wheel.pointerDown(at(1, 200, 290, wheelRect)));  // the top of the rim
  wheel.pointerMove(at(1, 290, 200, wheelRect));               // a quarter turn right
  EXPECT_NEAR(wheel.angle(), 90, 1e-3f);
  EXPECT_NEAR(input().steering(), 0.5f, 1e-4f);
  EXPECT_NEAR(knob.offset.x, 72, 1e-3f);  // the knob went round to the right
  EXPECT_NEAR(knob.offset.y, 0, 1e-3f);
  // A second finger on the wheel does not turn it.
  ASSERT_TRUE(wheel.pointerDown(at(2, 110, 200, wheelRect)));
  wheel.pointerMove(at(2, 200, 110, wheelRect));
  EXPECT_NEAR(wheel.angle(), 90, 1e-3f);
  // On past the bottom the wheel stops at full lock; the way back across the bottom counts as
  // turning back, not as a jump to the far left.
  wheel.pointerMove(at(1, 200, 110, wheelRect));
  wheel.pointerMove(at(1, 110, 200, wheelRect));
  EXPECT_NEAR(wheel.angle(), 180, 1e-3f);
  EXPECT_FLOAT_EQ(input().steering(), 1);
  wheel.pointerMove(at(1, 200, 110, wheelRect));
  EXPECT_NEAR(wheel.angle(), 90, 1e-3f);
  // A finger on the very centre changes nothing.
  wheel.pointerMove(at(1, 200, 201, wheelRect));
  EXPECT_NEAR(wheel.angle(), 90, 1e-3f);

  // Held, it stays; let go, it turns back at 540 degrees a second.
  frames(30);
  EXPECT_NEAR(wheel.angle(), 90, 1e-3f);
  wheel.pointerUp(1);
  frames(5);
  EXPECT_NEAR(wheel.angle(), 90 - 540.0f * 5 / 60, 0.5f);
  frames(10);
  EXPECT_EQ(wheel.angle(), 0);
  EXPECT_EQ(input().steering(), 0);
  // A wheel that ignores input takes no finger.
  wheel.setInteractable(false);
  EXPECT_FALSE(wheel.pointerDown(at(3, 200, 290, wheelRect)));
}

TEST_F(TouchWorld, PedalsAndButtonsHeldByDifferentFingersAddUp) {
  auto& gas = pedal("Gas", PedalRole::Accelerate);
  auto& reverse = pedal("Reverse", PedalRole::BrakeReverse);
  auto& left = pedal("Left", PedalRole::SteerLeft);
  auto& right = pedal("Right", PedalRole::SteerRight);
  auto& brake = pedal("Brake", PedalRole::Brake);
  auto& handbrake = pedal("Handbrake", PedalRole::Handbrake);
  gas.pointerDown(at(1, 950, 200, pedalRect));
  left.pointerDown(at(2, 950, 200, pedalRect));
  EXPECT_EQ(input().controls(eng::ControlSource::Touch), (eng::VehicleControls{1, -1, 0, false}));
  right.pointerDown(at(3, 950, 200, pedalRect));  // both ways cancel out
  EXPECT_EQ(input().steering(), 0);
  left.pointerUp(2);
  EXPECT_EQ(input().steering(), 1);
  reverse.pointerDown(at(4, 950, 200, pedalRect));
  EXPECT_EQ(input().throttle(), 0);
  brake.pointerDown(at(5, 950, 200, pedalRect));
  handbrake.pointerDown(at(6, 950, 200, pedalRect));
  EXPECT_EQ(input().brake(), 1);
  EXPECT_TRUE(input().handbrake());
  // The same pedal held by two fingers stays down until both let go.
  gas.pointerDown(at(7, 950, 200, pedalRect));
  gas.pointerUp(1);
  EXPECT_TRUE(gas.held());
  gas.pointerUp(7);
  EXPECT_EQ(input().throttle(), -1);
  // A pedal that goes away (its panel hidden) lets go of its fingers.
  reverse.gameObject().setActive(false);
  EXPECT_EQ(input().throttle(), 0);
  EXPECT_FALSE(reverse.held());
  // The keyboard's share stays apart from the fingers'.
  input().setControls(eng::ControlSource::Keyboard, {0, -1, 0, false});
  EXPECT_EQ(input().steering(), 0);
  right.pointerUp(3);
  EXPECT_EQ(input().steering(), -1);
}

TEST_F(TouchWorld, TheSchemeShowsTheControlsTheSettingsChose) {
  using Shown = vehicle::ControlScheme::Shown;
  auto& root = w.createObject("Driving controls");
  root.setActive(false);
  auto& scheme = root.addComponent<vehicle::ControlScheme>();
  auto& keys = w.createObject("Keys", &root);
  auto& wheelSet = w.createObject("Wheel and pedals", &root);
  auto& buttonSet = w.createObject("Buttons", &root);
  auto& gas = pedal("Gas", PedalRole::Accelerate, &buttonSet);
  scheme.keyboardControls = &keys;
  scheme.steeringWheelControls = &wheelSet;
  scheme.buttonControls = &buttonSet;
  auto shows = [&](bool k, bool wheel, bool buttons) {
    return keys.activeSelf() == k && wheelSet.activeSelf() == wheel &&
           buttonSet.activeSelf() == buttons;
  };
  root.setActive(true);  // a fresh install: keyboard
  EXPECT_EQ(scheme.shown(), Shown::Keyboard);
  EXPECT_TRUE(shows(true, false, false));

  vehicle::VehicleSettings::setControlType(vehicle::ControlType::Mobile);
  frames(1);  // no "control" stored: the wheel, as the settings panel's first showing stores
  EXPECT_TRUE(shows(false, true, false));
  services.prefs.set("control", 0);
  frames(1);
  EXPECT_TRUE(shows(false, false, true));
  services.prefs.set("control", 2);  // anything but 1 is the buttons
  frames(1);
  EXPECT_EQ(scheme.shown(), Shown::Buttons);
  // A held button that goes with its scheme lets go.
  gas.pointerDown(at(1, 950, 200, pedalRect));
  EXPECT_EQ(input().throttle(), 1);
  services.prefs.set("control", 1);
  frames(1);
  EXPECT_TRUE(shows(false, true, false));
  EXPECT_EQ(input().throttle(), 0);
  vehicle::VehicleSettings::setControlType(vehicle::ControlType::Custom);
  frames(1);
  EXPECT_TRUE(shows(false, false, false));
}

TEST_F(TouchWorld, TheControlTypeIsStoredAndReadBackBySettingsObjects) {
  auto& menu = w.createObject("Settings").addComponent<vehicle::VehicleSettings>();
  menu.setControlTypeIndex(1);
  EXPECT_EQ(services.prefs.get("controlType"), 1);
  menu.setControlTypeIndex(5);  // refused: nothing stored
  EXPECT_EQ(services.prefs.get("controlType"), 1);

  // A later run: the level's settings object reads the stored choice.
  eng::TypeRegistry::global().resetStatics();
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Keyboard);
  auto& level = w.createObject("Level settings");
  level.setActive(false);
  level.addComponent<vehicle::VehicleSettings>();
  level.setActive(true);
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Mobile);
  // A stored value that is no control type changes nothing.
  services.prefs.set("controlType", 9);
  level.setActive(false);
  level.setActive(true);
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Mobile);
  // A phone with nothing stored starts on the on-screen controls and stores nothing; a stored
  // keyboard choice holds on a phone too.
  services.prefs.remove("controlType");
  eng::TypeRegistry::global().resetStatics();
  services.device.setTouchScreen(true);
  level.setActive(false);
  level.setActive(true);
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Mobile);
  EXPECT_FALSE(services.prefs.has("controlType"));
  services.prefs.set("controlType", 0);
  level.setActive(false);
  level.setActive(true);
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Keyboard);
  services.device.setTouchScreen(false);
  services.prefs.set("controlType", 9);
  // Without a key nothing is kept.
  auto& bare = w.createObject("Bare").addComponent<vehicle::VehicleSettings>();
  bare.preferenceKey = "";
  bare.setControlTypeIndex(0);
  EXPECT_EQ(services.prefs.get("controlType"), 9);
}

}  // namespace
