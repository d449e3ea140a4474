#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

// Reads the input during its update, as game components do.
class InputReader : public eng::Component {
 public:
  eng::Input* input = nullptr;
  std::vector<std::string> seen;
  void onUpdate() override {
    std::string s;
    if (input->primaryDown()) s += "down ";
    if (input->primaryHeld()) s += "held ";
    if (input->primaryUp()) s += "up ";
    if (input->keyDown("space")) s += "space ";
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

  input.movePointer({100, 50, 0});
  input.pressPrimary();
  input.pressKey("space");
  world.tick(1.0 / 60);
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
