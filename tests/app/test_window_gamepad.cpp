// Gamepads through SDL's virtual joystick: plugged in while the game runs, the stick steers,
// the triggers accelerate and brake, the buttons brake and pull the handbrake, a crash's rumble
// reaches the pad, and pulling the pad out lets go of everything it held. No display needed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "backend/gamepad.h"
#include "engine/core/console.h"
#include "engine/input/input.h"

namespace {

struct Rumbles {
  int count = 0;
  Uint16 low = 0, high = 0;
};

int SDLCALL recordRumble(void* userdata, Uint16 low, Uint16 high) {
  auto* r = static_cast<Rumbles*>(userdata);
  ++r->count;
  r->low = low;
  r->high = high;
  return 0;
}

class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pads.open()) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    desc.userdata = &rumbles;
    desc.Rumble = recordRumble;
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(device);  // the test's hand on the virtual pad
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    pump();
  }
  void TearDown() override {
    if (joystick) SDL_JoystickClose(joystick);
    if (device >= 0 && SDL_JoystickIsVirtual(device)) SDL_JoystickDetachVirtual(device);
  }
  // Lets SDL read the pad and hands its events to the gamepads, as the player's loop does.
  void pump() {
    SDL_JoystickUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.event(e, input);
  }
  void axis(SDL_GameControllerAxis a, float v) {
    SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(v * 32767));
    pump();
  }
  // A virtual pad's trigger spans the joystick's whole raw range: released at its low end.
  void trigger(SDL_GameControllerAxis a, float v) {
    SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(-32768 + v * 65535));
    pump();
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    pump();
  }

  eng::Console console;
  backend::Gamepads pads{&console};
  eng::Input input;
  Rumbles rumbles;
  int device = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(VirtualPad, SteersWithTheStickAndDrivesWithTheTriggers) {
  ASSERT_EQ(pads.connected(), 1);
  EXPECT_EQ(console.lines().back(), "player: gamepad connected: Test pad");
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0.06f);  // the stick's rest wobble steers nothing
  EXPECT_EQ(input.steering(), 0);
  axis(SDL_CONTROLLER_AXIS_LEFTX, -1);
  EXPECT_NEAR(input.steering(), -1, 1e-3f);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0.56f);
  EXPECT_NEAR(input.steering(), 0.5f, 0.01f);
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
  EXPECT_NEAR(input.throttle(), 1, 1e-3f);
  trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);  // both triggers cancel out
  EXPECT_NEAR(input.throttle(), 0, 1e-3f);
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  EXPECT_NEAR(input.throttle(), -1, 1e-3f);  // the left trigger brakes, then reverses
  button(SDL_CONTROLLER_BUTTON_B, true);
  button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(input.brake(), 1);
  EXPECT_TRUE(input.handbrake());
  button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_FALSE(input.handbrake());
  // The pad's share is its own: the keyboard adds to it.
  input.setControls(eng::ControlSource::Keyboard, {0, -0.5f, 0, false});
  EXPECT_NEAR(input.steering(), 0, 0.01f);
}

TEST_F(VirtualPad, ACrashRumblesThePad) {
  pads.update(input);  // nothing asked: nothing played
  EXPECT_EQ(rumbles.count, 0);
  input.requestRumble(0.5f, 0.4f);
  pads.update(input);
  EXPECT_EQ(rumbles.count, 1);
  EXPECT_EQ(pads.rumbles(), 1);
  EXPECT_NEAR(rumbles.low, 0x7FFF, 2);
  EXPECT_GT(rumbles.high, 0);
  pads.update(input);  // played once
  EXPECT_EQ(rumbles.count, 1);
}

TEST_F(VirtualPad, PullingThePadOutLetsGoOfWhatItHeldAndPluggingInAgainWorks) {
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 1);
  ASSERT_NEAR(input.throttle(), 1, 1e-3f);
  SDL_JoystickClose(joystick);
  joystick = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
  device = -1;
  pump();
  EXPECT_EQ(pads.connected(), 0);
  EXPECT_EQ(input.throttle(), 0);
  EXPECT_EQ(input.steering(), 0);
  EXPECT_EQ(console.lines().back(), "player: gamepad disconnected: Test pad");

  SetUp();  // hot-plugged again
  EXPECT_EQ(pads.connected(), 1);
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
  EXPECT_NEAR(input.throttle(), 1, 1e-3f);
}

TEST(GamepadControls, MapTheStickTriggersAndButtons) {
  EXPECT_EQ(backend::gamepadControls(0, 0, 0, false, false), eng::VehicleControls{});
  EXPECT_EQ(backend::gamepadControls(-1, 0, 1, true, true), (eng::VehicleControls{1, -1, 1, true}));
  EXPECT_EQ(backend::gamepadControls(0.1f, 0.04f, 0, false, false).steering, 0);
  EXPECT_EQ(backend::gamepadControls(0.1f, 0.04f, 0, false, false).throttle, 0);
}

}  // namespace
