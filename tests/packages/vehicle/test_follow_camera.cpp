// The follow camera and the control-type setting.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "packages/vehicle/follow_camera.h"
#include "packages/vehicle/vehicle_settings.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Members are initialised in declaration order, so the world must stay first: the two objects and
// the camera component are all created from it.
struct Rig {
  eng::World w;
  eng::GameObject& car = w.createObject("bus2");
  eng::GameObject& cam = w.createObject("rcc_cam");
  vehicle::FollowCamera& follow = cam.addComponent<vehicle::FollowCamera>();
  Rig() {
    eng::TypeRegistry::global().resetStatics();
    follow.setTarget(&car);
  }
  void run(double seconds) {
    // Rounded, not truncated, because 1/60 has no exact double: 5 seconds must give 300 ticks, not
    // 299.
    for (int i = 0; i < std::lround(seconds / kFrame); ++i) w.tick(kFrame);
  }
};

}  // namespace

TEST(FollowCamera, SettlesBehindAndAboveItsTargetAndLooksAtIt) {
  Rig r;
  r.car.setPosition({10, 0, 20});
  r.car.setEulerAngles({0, 90, 0});  // heading along +X
  r.run(5);
  // With the car turned to face +X, this comes to x = 10 - distance, y = height, z = 20.
  eng::Vec3 expected =
      r.car.position() - r.car.forward() * r.follow.distance + eng::Vec3::up() * r.follow.height;
  EXPECT_TRUE(eng::approxEqual(r.cam.position(), expected, 0.05f))
      << eng::formatVec3(r.cam.position());
  eng::Vec3 toTarget =
      (r.car.position() + eng::Vec3::up() * r.follow.lookHeight - r.cam.position()).normalized();
  // Both vectors have unit length, so a dot product above 0.999 allows about 2.6 degrees of aiming
  // error.
  EXPECT_GT(eng::dot(r.cam.forward(), toTarget), 0.999f);
}

TEST(FollowCamera, ChasesSmoothlyRatherThanJumping) {
  Rig r;
  r.follow.snap();
  // Read before the car jumps, so the distance measured below covers a single tick of the chase.
  eng::Vec3 before = r.cam.position();
  r.car.setPosition({0, 0, 30});
  r.w.tick(kFrame);
  float moved = eng::distance(r.cam.position(), before);
  EXPECT_GT(moved, 0.0f);
  EXPECT_LT(moved, 5.0f);  // a fraction of the 30 m jump in one frame
  r.run(3);
  EXPECT_NEAR(r.cam.position().z, 30 - r.follow.distance, 0.1f);
}

TEST(FollowCamera, NamesItsTargetAndStaysPutWhileDisabledOrWithoutOne) {
  Rig r;
  EXPECT_EQ(r.follow.targetName(), "bus2");
  r.run(1);
  r.follow.setEnabled(false);
  // Compared exactly below: with the camera disabled, even a slight drift towards the moved car
  // fails the test.
  eng::Vec3 at = r.cam.position();
  r.car.setPosition({50, 0, 0});
  r.run(1);
  EXPECT_EQ(r.cam.position(), at);
  auto& trailer = r.w.createObject("trailer_rig");
  r.follow.setTarget(&trailer);
  EXPECT_EQ(r.follow.targetName(), "trailer_rig");
  // Cleared before the camera is enabled again, so no tick runs with the trailer as a live target,
  // which could move the camera off the saved position.
  r.follow.setTarget(nullptr);
  r.follow.setEnabled(true);
  r.run(1);
  EXPECT_EQ(r.cam.position(), at);
  EXPECT_EQ(r.follow.targetName(), "");
}

TEST(VehicleSettings, ControlTypeIsKeyboardMobileOrCustom) {
  eng::World w;
  // The control type is static and outlives any one world, so a value left by an earlier test
  // would break the Keyboard check.
  eng::TypeRegistry::global().resetStatics();
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Keyboard);
  auto& s = w.createObject("settings").addComponent<vehicle::VehicleSettings>();
  ASSERT_TRUE(w.callOperation(s, "setControlType", eng::FieldValue::ofInt(1)));
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Mobile);
  w.callOperation(s, "setControlType", eng::FieldValue::ofInt(2));
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Custom);
  // 7 is outside 0 to 2, so the Custom set just before must survive and the refusal must be the
  // console's last line.
  w.callOperation(s, "setControlType", eng::FieldValue::ofInt(7));
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Custom);
  EXPECT_EQ(w.console().lines().back(),
            "error: VehicleSettings: control type 7 is not 0 (keyboard), 1 (mobile) or 2 (custom)");
  // Looked up by type and field name, the value reads as the choice's name, not its number 2.
  auto* info = eng::TypeRegistry::global().staticField("VehicleSettings", "controlType");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->get().text, "Custom");
}
