/*
 * Checks input as game code sees it: presses and pointer movement that last one frame, control
 * values kept in range, several sources combined into one vehicle, and rumble requests waiting to
 * be taken. Where frames matter, the input is built on a world, whose tick ends the input's frame
 * after components have updated. The other tests use an input without a world, and call endFrame
 * directly if a frame has to end.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"

namespace {

// Reads the input during its update, as game components do.
class InputReader : public eng::Component {
 public:
  // Must be set before the first tick, since onUpdate uses it unchecked.
  eng::Input* input = nullptr;
  std::vector<std::string> seen;
  void onUpdate() override {
    std::string s;
    if (input->primaryDown()) s += "down ";
    if (input->primaryHeld()) s += "held ";
    if (input->primaryUp()) s += "up ";
    if (input->keyDown("space")) s += "space ";
    // Added on every update, so a quiet frame still records "dx 0 mx 0".
    s += "dx " + eng::formatFloat(input->pointerDeltaX()) + " mx " +
         eng::formatFloat(input->axis("Mouse X"));
    seen.push_back(s);
  }
};

}  // namespace

TEST(Input, EdgesAndMovementLastOneFrame) {
  eng::World world;
  eng::Input input(world);
  auto& r = world.createObject("Spinner").addComponent<InputReader>();
  r.input = &input;

  // The first position has nothing to be measured from, so this frame reports dx 0, not 100.
  input.movePointer({100, 50, 0});
  input.pressPrimary();
  input.pressKey("space");
  world.tick(1.0 / 60);
  // Moves within a frame add up: 100 to 110 to 130 gives dx 30, and "Mouse X" reads a tenth of
  // that, 3.
  input.movePointer({110, 50, 0});
  input.movePointer({130, 40, 0});
  world.tick(1.0 / 60);
  input.releasePrimary();
  input.releaseKey("space");
  world.tick(1.0 / 60);
  world.tick(1.0 / 60);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"down held space dx 0 mx 0", "held dx 30 mx 3",
                                              "up dx 0 mx 0", "dx 0 mx 0"}));
  EXPECT_EQ(input.pointerPosition(), (eng::Vec3{130, 40, 0}));
}

TEST(Input, VehicleControlsAndAxesStayInRange) {
  eng::Input input;
  input.setThrottle(2);
  input.setSteering(-7);
  input.setBrake(-1);
  input.setHandbrake(true);
  input.setAxis("Horizontal", 0.25f);
  EXPECT_EQ(input.throttle(), 1);
  EXPECT_EQ(input.steering(), -1);
  EXPECT_EQ(input.brake(), 0);
  EXPECT_TRUE(input.handbrake());
  EXPECT_EQ(input.axis("Horizontal"), 0.25f);
  EXPECT_EQ(input.axis("Vertical"), 0);
  input.pressKey("w");
  // Ends the press edge but not the hold; clear() below drops the hold and the controls as well.
  input.endFrame();
  EXPECT_TRUE(input.keyHeld("w"));
  EXPECT_FALSE(input.keyDown("w"));
  input.clear();
  EXPECT_FALSE(input.keyHeld("w"));
  EXPECT_EQ(input.throttle(), 0);
}

TEST(Input, OutlivedByItsWorld) {
  eng::World world;
  { eng::Input input(world); }
  world.tick(0.1);  // the end-of-frame hook notices the input is gone
  SUCCEED();
}

// Throttle and steering are summed over the sources and then clamped, the brake is the largest
// value, and the handbrake is on if one source pulls it.
TEST(Input, TheVehicleReadsEverySourceTogether) {
  using S = eng::ControlSource;
  eng::Input input;
  input.setControls(S::Keyboard, {1, -1, 0, false});
  input.setControls(S::Touch, {0.5f, 0.25f, 0.3f, false});
  input.setControls(S::Gamepad, {0, 0, 0.8f, true});
  EXPECT_FLOAT_EQ(input.throttle(), 1);  // 1.5, within range
  // -1 from the keys plus 0.25 from touch plus 0 from the pad.
  EXPECT_FLOAT_EQ(input.steering(), -0.75f);
  EXPECT_FLOAT_EQ(input.brake(), 0.8f);  // the strongest
  EXPECT_TRUE(input.handbrake());
  // Letting go of the keys leaves the finger's pedal and the pad's brake.
  input.setControls(S::Keyboard, {});
  EXPECT_FLOAT_EQ(input.throttle(), 0.5f);
  EXPECT_FLOAT_EQ(input.steering(), 0.25f);
  input.setControls(S::Gamepad, {});
  EXPECT_FLOAT_EQ(input.brake(), 0.3f);
  EXPECT_FALSE(input.handbrake());
  // A script's setter is one more source; a source's values are brought into range.
  input.setThrottle(-1);
  // The direct -1 plus the 0.5 still held by touch.
  EXPECT_FLOAT_EQ(input.throttle(), -0.5f);
  input.setControls(S::Touch, {NAN, 3, -2, false});
  // Each source is cleaned as it is stored: NaN becomes 0, steering 3 becomes 1 and brake -2
  // becomes 0.
  EXPECT_EQ(input.controls(S::Touch), (eng::VehicleControls{0, 1, 0, false}));
  input.clear();
  EXPECT_EQ(input.throttle(), 0);
  EXPECT_EQ(input.controls(S::Direct), eng::VehicleControls{});
}

TEST(Input, TheStrongestRumbleRequestWaitsForTheBackend) {
  eng::Input input;
  float strength = 0, seconds = 0;
  EXPECT_FALSE(input.takeRumble(strength, seconds));
  input.requestRumble(0.4f, 1);
  input.requestRumble(0.9f, 0.2f);
  input.requestRumble(0.5f, 3);     // weaker: ignored
  input.requestRumble(0.9f, 0.3f);  // as strong: the longer wins
  // NaN must not displace the pending 0.9.
  input.requestRumble(NAN, 1);
  input.requestRumble(2, 0);  // no time: ignored
  ASSERT_TRUE(input.takeRumble(strength, seconds));
  EXPECT_FLOAT_EQ(strength, 0.9f);
  EXPECT_FLOAT_EQ(seconds, 0.3f);
  // Taking a request empties the slot, so one request is handed out once.
  EXPECT_FALSE(input.takeRumble(strength, seconds));
  input.requestRumble(5, 1);
  ASSERT_TRUE(input.takeRumble(strength, seconds));
  EXPECT_FLOAT_EQ(strength, 1);
}
