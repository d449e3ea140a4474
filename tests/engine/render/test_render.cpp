/*
 * Checks the camera's viewport mapping and the way renderers share materials, in a world with the
 * platform services attached. The camera tests set the screen size first, since the aspect ratio
 * enters the mapping. The material test fills renderers through their reflected field and then
 * edits materials through the library and through one renderer, to see which slots change.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace {

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() : services(world, "") {}
  // Must stay declared before the services, which are constructed from it and have to be destroyed
  // first.
  eng::World world;
  eng::PlatformServices services;
};

}  // namespace

TEST_F(RenderTest, ViewportToWorldAndBackRoundTrips) {
  struct Pose {
    eng::Vec3 position, euler;
    float fov;
    eng::ViewportRect viewport;
  };
  const Pose poses[] = {
      {{0, 0, 0}, {0, 0, 0}, 60, {}},
      {{10, 50, -3}, {90, 30, 0}, 45, {}},  // looking straight down
      {{-4, 2, 7}, {20, -135, 10}, 75, {0.5f, 0, 0.5f, 1}},
  };
  // The third number is the distance in front of the camera. The last point lies outside the 0 to
  // 1 view on both axes, so the mapping must not clamp.
  const eng::Vec3 points[] = {
      {0.5f, 0.5f, 10}, {0, 0, 1}, {1, 1, 100}, {0.62f, 0.3f, 0.5f}, {-0.2f, 1.4f, 3}};
  services.device.setScreenSize(1920, 1080);
  auto& obj = world.createObject("Cam");
  auto& cam = obj.addComponent<eng::Camera>();
  // One camera serves all the poses, and no world update runs in between, so a new position, field
  // of view or viewport has to count at the very next call.
  for (const auto& pose : poses) {
    obj.setPosition(pose.position);
    obj.setEulerAngles(pose.euler);
    cam.fieldOfView = pose.fov;
    cam.viewport = pose.viewport;
    for (auto v : points) {
      eng::Vec3 w = cam.viewportToWorldPoint(v);
      EXPECT_TRUE(eng::approxEqual(cam.worldToViewportPoint(w), v, 1e-3f))
          << eng::formatVec3(v) << " -> " << eng::formatVec3(w);
    }
  }
}

TEST_F(RenderTest, ViewportPointsFollowTheWorldConvention) {
  services.device.setScreenSize(1600, 900);
  auto& obj = world.createObject("Cam");
  auto& cam = obj.addComponent<eng::Camera>();
  cam.fieldOfView = 90;  // tan(45) = 1: the view spans +-z vertically, +-z*16/9 across
  // At depth 2 the top edge is 2 up; at depth 9 the right edge is 9 * 16 / 9 = 16 across.
  EXPECT_TRUE(eng::approxEqual(cam.viewportToWorldPoint({0.5f, 0.5f, 5}), {0, 0, 5}));
  EXPECT_TRUE(eng::approxEqual(cam.viewportToWorldPoint({0.5f, 1, 2}), {0, 2, 2}));   // Y up
  EXPECT_TRUE(eng::approxEqual(cam.viewportToWorldPoint({1, 0.5f, 9}), {16, 0, 9}));  // X right
  obj.setEulerAngles({90, 0, 0});  // looking down: the view's forward is world -Y
  EXPECT_TRUE(eng::approxEqual(cam.viewportToWorldPoint({0.5f, 0.5f, 3}), {0, -3, 0}));
  // The camera is at the origin facing down, so a point 5 above it has a negative depth.
  EXPECT_LT(cam.worldToViewportPoint({0, 5, 0}).z, 0);  // behind
  obj.setTag("MainCamera");
  EXPECT_EQ(eng::Camera::main(world), &cam);
  // The tag alone is not enough: a disabled camera is not returned as the main one.
  cam.setEnabled(false);
  EXPECT_EQ(eng::Camera::main(world), nullptr);
}

TEST_F(RenderTest, MaterialsAreSharedByNameAndCanBeMadeOwn) {
  auto& a = world.createObject("Bus1").addComponent<eng::Renderer>();
  auto& b = world.createObject("Bus2").addComponent<eng::Renderer>();
  eng::FieldValue mats =
      eng::FieldValue::ofList({eng::FieldValue::ofText("Body"), eng::FieldValue::ofText("Glass"),
                               eng::FieldValue::ofText("Glass")});
  // Setting the field by name turns each text into the shared material of that name, so equal
  // names give the same material within a renderer and across renderers.
  a.type()->field("materials")->set(a, mats);
  b.type()->field("materials")->set(b, mats);
  ASSERT_EQ(a.materials.size(), 3u);
  EXPECT_EQ(a.materials[1], b.materials[1]);
  EXPECT_EQ(a.materials[1], a.materials[2]);
  EXPECT_EQ(a.materialAt(0).shader, "Default");

  // The library hands out the same material the renderers hold, so the edit shows in both.
  services.materials.get("Body")->mainTexture = "livery2";
  EXPECT_EQ(b.materialAt(0).mainTexture, "livery2");

  // Gives slot 2 a copy of its own and leaves slot 1 on the shared glass. A second call returns
  // that same copy, and reading the field back shows its new name.
  a.ownMaterial(2).shader = "Transparent/Diffuse";
  EXPECT_EQ(a.materialAt(1).shader, "Default");  // the shared glass is untouched
  EXPECT_EQ(b.materialAt(2).shader, "Default");
  EXPECT_EQ(&a.ownMaterial(2), &a.materialAt(2));
  EXPECT_THROW(a.materialAt(3), std::out_of_range);
  EXPECT_EQ(a.type()->field("materials")->get(a).list[2].text, "Glass (copy)");

  ASSERT_NE(services.shaders.find("Transparent/Diffuse"), nullptr);
  EXPECT_TRUE(services.shaders.find("Transparent/Diffuse")->transparent);
  ASSERT_NE(services.shaders.find("Legacy Shaders/Diffuse"), nullptr);
  EXPECT_EQ(services.shaders.defaultShader().name, "Default");
  // Shader lookup is case-sensitive, and so are the primitive names below: "capsule" is one,
  // "Cube" is not.
  EXPECT_EQ(services.shaders.find("legacy shaders/diffuse"), nullptr);

  services.renderSettings.skybox = services.materials.get("SnowSkyBox");
  EXPECT_EQ(services.renderSettings.skybox.name(), "SnowSkyBox");
  EXPECT_TRUE(eng::Renderer::isPrimitive("capsule"));
  EXPECT_FALSE(eng::Renderer::isPrimitive("Cube"));
}
