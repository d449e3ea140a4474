// What the windowed player draws, checked without a window: meshes, matrices, fills, text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "backend/font.h"
#include "backend/primitive_meshes.h"
#include "backend/scene_matrices.h"
#include "backend/scene_renderer.h"
#include "backend/ui_geometry.h"
#include "engine/render/camera.h"
#include "window_fixture.h"

namespace {

// Side lengths of a mesh's bounding box along x, y and z. The box's position is dropped, so a mesh
// built off centre would measure the same.
struct Extent {
  float size[3];
};

// Reads the first three floats of each vertex, its position, and skips the rest of the stride. It
// needs at least one vertex: with none, the starting bounds are subtracted from each other and
// give no usable size.
Extent extentOf(const backend::MeshData& m) {
  float lo[3], hi[3];
  // The upper bound starts at minus the largest float, because numeric_limits<float>::min() is the
  // smallest positive value and would hide a mesh lying wholly below zero.
  for (int k = 0; k < 3; ++k) lo[k] = std::numeric_limits<float>::max(), hi[k] = -lo[k];
  for (size_t v = 0; v < m.vertexCount(); ++v)
    for (int k = 0; k < 3; ++k) {
      float x = m.vertices[v * backend::MeshData::kFloatsPerVertex + static_cast<size_t>(k)];
      lo[k] = std::min(lo[k], x);
      hi[k] = std::max(hi[k], x);
    }
  return {{hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}};
}

TEST(PrimitiveMeshes, HaveTheEngineSizesUnitNormalsAndValidIndices) {
  struct Case {
    const char* name;
    float x, y, z;
  };
  const Case cases[] = {{"cube", 1, 1, 1},     {"sphere", 1, 1, 1},  {"plane", 10, 0, 10},
                        {"cylinder", 1, 2, 1}, {"capsule", 1, 2, 1}, {"quad", 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend::MeshData m = backend::buildPrimitive(c.name);
    ASSERT_GT(m.indices.size(), 0u);
    EXPECT_EQ(m.indices.size() % 3, 0u);
    for (auto i : m.indices) ASSERT_LT(i, m.vertexCount());
    Extent e = extentOf(m);
    EXPECT_NEAR(e.size[0], c.x, 1e-4f);
    EXPECT_NEAR(e.size[1], c.y, 1e-4f);
    EXPECT_NEAR(e.size[2], c.z, 1e-4f);
    for (size_t v = 0; v < m.vertexCount(); ++v) {
      const float* n = &m.vertices[v * backend::MeshData::kFloatsPerVertex + 3];
      ASSERT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-4f);
    }
    // As the engine's mesh, every face winds clockwise seen from the side its normals show
    // (the renderer draws only the fronts): a cap wound the other way would vanish from view.
    const eng::Mesh mesh = backend::primitiveMesh(c.name);
    ASSERT_EQ(mesh.indices.size(), m.indices.size());
    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
      const std::uint32_t a = mesh.indices[k], b = mesh.indices[k + 1], d = mesh.indices[k + 2];
      const eng::Vec3 face =
          cross(mesh.positions[b] - mesh.positions[a], mesh.positions[d] - mesh.positions[a]);
      if (face.length() < 1e-7f) continue;  // a pole's sliver
      ASSERT_GT(dot(face, mesh.normals[a] + mesh.normals[b] + mesh.normals[d]), 0)
          << "triangle " << k / 3;
    }
  }
  EXPECT_TRUE(backend::buildPrimitive("models/bus.obj").indices.empty());
}

using windowtest::DemoScene;

TEST_F(DemoScene, TheCameraMatricesPutPointsWhereTheCameraSaysTheyAre) {
  auto* camera = object("Main Camera").getComponent<eng::Camera>();
  ASSERT_NE(camera, nullptr);
  // Turned about all three axes, so a wrong rotation order or sign shows up in the projected
  // points.
  object("Main Camera").setEulerAngles({22, 35, 5});
  // Column vectors are multiplied from the right, so the view applies first and the projection
  // second.
  const glm::mat4 vp =
      backend::projectionMatrix(*camera, camera->aspect()) * backend::viewMatrix(*camera);
  for (eng::Vec3 p : {eng::Vec3{0, 0, 0}, eng::Vec3{3, 1, 8}, eng::Vec3{-4, 2.5f, 5}}) {
    glm::vec4 clip = vp * glm::vec4(p.x, p.y, p.z, 1);
    eng::Vec3 expected = camera->worldToViewportPoint(p);
    ASSERT_GT(expected.z, 0);
    // The viewport runs from 0 to 1 and clip space, after the divide by w, from -1 to 1: 0.5
    // becomes 0 and 1 stays 1.
    EXPECT_NEAR(clip.x / clip.w, expected.x * 2 - 1, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w, expected.y * 2 - 1, 1e-4f);
    EXPECT_NEAR(clip.w, expected.z, 1e-3f);  // depth along the forward axis
  }
}

TEST_F(DemoScene, ModelMatricesCarryTheParentsScaleAndRotation) {
  eng::GameObject& window = object("Bus/Window");
  object("Bus").setEulerAngles({0, 30, 0});
  // Built after the parent turns, so it has to include the bus's new rotation as well as the
  // window's own transform.
  glm::mat4 m = backend::modelMatrix(window);
  for (eng::Vec3 local : {eng::Vec3{0.5f, 0.5f, 0.5f}, eng::Vec3{-0.5f, 0, 0.2f}}) {
    glm::vec4 w = m * glm::vec4(local.x, local.y, local.z, 1);
    eng::Vec3 expected = window.transformPoint(local);
    EXPECT_NEAR(w.x, expected.x, 1e-4f);
    EXPECT_NEAR(w.y, expected.y, 1e-4f);
    EXPECT_NEAR(w.z, expected.z, 1e-4f);
  }
}

// Each step takes the current winner out, so the next in rank must come forward. Inside is created
// before Rig, which shows that the tag, not creation order, settles equal depths.
TEST(ViewCamera, IsTheEnabledCameraOfTheHighestDepthTheMainCameraAmongEquals) {
  eng::World w;
  auto camera = [&](const char* name, float depth, const char* tag = nullptr) {
    auto& o = w.createObject(name);
    if (tag) o.setTag(tag);
    auto& c = o.addComponent<eng::Camera>();
    c.depth = depth;
    return &c;
  };
  eng::Camera* inside = camera("Inside", 0);
  eng::Camera* rig = camera("Rig", 0, "MainCamera");
  eng::Camera* shot = camera("Shot", 1);
  EXPECT_EQ(backend::SceneRenderer::viewCamera(w), shot);  // an opening's shot covers the rest
  // Deactivating the object must rule its camera out just as disabling the component does in the
  // later steps.
  shot->gameObject().setActive(false);
  EXPECT_EQ(backend::SceneRenderer::viewCamera(w), rig);  // the main camera before the first
  rig->setEnabled(false);
  EXPECT_EQ(backend::SceneRenderer::viewCamera(w), inside);  // the inside view once switched to
  // With no usable camera the result is null, so callers have to check it.
  inside->setEnabled(false);
  EXPECT_EQ(backend::SceneRenderer::viewCamera(w), nullptr);
}

TEST(ViewCamera, ACameraOnPartOfTheScreenIsAnInsetDrawnOverTheViewNeverTheView) {
  eng::World w;
  auto camera = [&](const char* name, float depth, eng::ViewportRect vp) {
    auto& c = w.createObject(name).addComponent<eng::Camera>();
    c.depth = depth;
    c.viewport = vp;
    return &c;
  };
  eng::Camera* rig = camera("Rig", 0, {0, 0, 1, 1});
  // Has the highest depth of the three, yet must not become the view because its rectangle covers
  // only part of the screen.
  eng::Camera* map = camera("Map", 5, {0.02f, 0.6f, 0.25f, 0.35f});
  eng::Camera* mirror = camera("Mirror", 2, {0.4f, 0.8f, 0.2f, 0.15f});
  EXPECT_EQ(backend::SceneRenderer::viewCamera(w), rig);
  // Insets come in rising depth, 2 before 5, although the map was created first; a deeper one is
  // thus drawn later, on top.
  EXPECT_EQ(backend::SceneRenderer::insetCameras(w), (std::vector<eng::Camera*>{mirror, map}));
  map->setEnabled(false);
  EXPECT_EQ(backend::SceneRenderer::insetCameras(w), (std::vector<eng::Camera*>{mirror}));
  EXPECT_FALSE(backend::SceneRenderer::isInset(*rig));
}

TEST(ImageFill, CoversTheShareOfTheRectangleItsAmountSays) {
  const eng::UiRect r{10, 20, 200, 100};
  using M = eng::FillMethod;
  struct Case {
    M method;
    float amount, share;
  };
  // Radial shares of a 2:1 rectangle follow its corners' angles, so only exact cases are listed.
  const Case cases[] = {
      {M::Horizontal, 0.3f, 0.3f}, {M::Vertical, 0.75f, 0.75f},  {M::Radial360, 0.25f, 0.25f},
      {M::Radial360, 0.5f, 0.5f},  {M::Radial360, 0.75f, 0.75f}, {M::Radial360, 1, 1},
      {M::Radial180, 0.5f, 0.5f},  {M::Radial180, 1, 1},         {M::Radial90, 1, 1},
      {M::Horizontal, 0, 0},       {M::Radial360, 0, 0},         {M::Vertical, 1.5f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    SCOPED_TRACE(c.amount);
    auto tris = backend::fillTriangles(r, c.method, c.amount);
    // The full area is 200 x 100 = 20000, so a horizontal fill of 0.3 must cover 6000. An amount
    // of 1.5 is held to 1 and covers 20000.
    EXPECT_NEAR(backend::trianglesArea(tris), c.share * r.width * r.height, 0.5f);
    // The list is flat x, y pairs. Area alone would not notice a fill of the right size in the
    // wrong place, so every corner is tested too.
    for (size_t i = 0; i + 1 < tris.size(); i += 2) {
      // Grown by a thousandth on each side, since corners lie on the edges and rounding may push
      // them just past.
      const eng::UiRect slack{r.x - 1e-3f, r.y - 1e-3f, r.width + 2e-3f, r.height + 2e-3f};
      EXPECT_TRUE(slack.contains(tris[i], tris[i + 1]));
    }
  }
  // A radial 360 fill of a square grows through the quarters clockwise from the top: at a
  // quarter it covers the upper right.
  auto quarter = backend::fillTriangles({0, 0, 100, 100}, M::Radial360, 0.25f);
  // The upper right is where both coordinates are at least 50, so y grows upwards here.
  for (size_t i = 0; i + 1 < quarter.size(); i += 2) {
    EXPECT_GE(quarter[i], 50 - 1e-3f);
    EXPECT_GE(quarter[i + 1], 50 - 1e-3f);
  }
}

TEST(Font, LaysOutTextCentredAndWrappedInItsBox) {
  backend::Font font;
  ASSERT_TRUE(font.load(backend::Font::kDefaultPath));
  const eng::UiRect box{100, 100, 400, 200};
  auto glyphs = font.layout("Start route", box, 30);
  ASSERT_EQ(glyphs.size(), 10u);  // the space has no glyph
  float left = glyphs.front().x0, right = glyphs.back().x1, low = 1e9f, high = -1e9f;
  for (const auto& g : glyphs) low = std::min(low, g.y0), high = std::max(high, g.y1);
  // Measured on the drawn glyphs, whose side bearings differ at either end, hence a few pixels of
  // tolerance.
  EXPECT_NEAR((left + right) / 2, box.x + box.width / 2, 3);
  EXPECT_NEAR((low + high) / 2, box.y + box.height / 2, 6);
  // Less than 39 pixels tall, so the text stayed on one line.
  EXPECT_LT(high - low, 30 * 1.3f);

  EXPECT_EQ(font.wrap("one two three", 1e6f, 30).size(), 1u);
  // One pixel wider than the first two words, so they fit despite rounding and the third must
  // wrap. The space at the break belongs to neither line.
  auto lines = font.wrap("one two three", font.lineWidth("one two", 30) + 1, 30);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], U"one two");
  EXPECT_EQ(lines[1], U"three");
  EXPECT_EQ(font.wrap("a\nb", 1e6f, 30).size(), 2u);
  // Bytes that are not UTF-8 become a replacement, drawn as '?', and nothing is lost.
  EXPECT_EQ(backend::decodeUtf8("a\xff"
                                "b"),
            std::u32string(U"a\uFFFDb"));
  // The first two bytes form a whole character; the last \xc3 lacks its second byte and becomes
  // one replacement.
  EXPECT_EQ(backend::decodeUtf8("\xc3\xa9t\xc3"), std::u32string(U"\u00e9t\uFFFD"));
  EXPECT_TRUE(font.layout("", box, 30).empty());
  // Left- and right-aligned lines start and end at the box's edges.
  auto leftAligned = font.layout("Ham", box, 30, backend::TextAlign::Left);
  auto rightAligned = font.layout("Ham", box, 30, backend::TextAlign::Right);
  EXPECT_NEAR(leftAligned.front().x0, box.x, 4);
  EXPECT_NEAR(rightAligned.back().x1, box.x + box.width, 4);

  backend::Font missing;
  EXPECT_FALSE(missing.load("/nonexistent/font.ttf"));
  // A font that failed to load can still be asked for a layout and gives no glyphs.
  EXPECT_TRUE(missing.layout("text", box, 30).empty());
}

TEST(Font, BakesEachSizeSoATexelCoversExactlyOnePixel) {
  backend::Font font;
  ASSERT_TRUE(font.load(backend::Font::kDefaultPath));
  // Scales v as well as u below, so these checks rely on a square atlas.
  const float atlas = static_cast<float>(font.atlasWidth());
  for (float size : {11.0f, 17.0f, 24.5f, 54.0f, 64.0f}) {
    SCOPED_TRACE(size);
    // The box starts at a fractional position, so whole-pixel glyph edges must come from the
    // layout's own rounding.
    auto glyphs = font.layout("Hamburg 42", {10.3f, 20.7f, 900, 300}, size);
    ASSERT_EQ(glyphs.size(), 9u);
    for (const auto& g : glyphs) {
      EXPECT_FLOAT_EQ(g.x1 - g.x0, (g.u1 - g.u0) * atlas);  // one texel per pixel across
      EXPECT_FLOAT_EQ(g.y1 - g.y0, (g.v1 - g.v0) * atlas);  // and down
      EXPECT_FLOAT_EQ(g.x0, std::round(g.x0));              // on whole pixels
      EXPECT_FLOAT_EQ(g.y1, std::round(g.y1));
    }
    // The capital H is the font's cap height at that size (with a texel of padding above and
    // below), not a scaled bake.
    EXPECT_NEAR(glyphs[0].y1 - glyphs[0].y0, size * 0.61f + 2, 2);
  }
  const std::vector<int> sizes = font.bakedSizes();
  // Sizes are kept as whole numbers in rising order; 24.5 was rounded up to 25.
  EXPECT_EQ(sizes, (std::vector<int>{11, 17, 25, 54, 64}));
  // A large title is baked at (nearly) its own size too.
  EXPECT_EQ(font.bakedSizeFor(121), 122);
  // Once the atlas is full, new sizes borrow the nearest baked one and still draw.
  for (int s = 70; s < 256; s += 2) font.layout("W", {0, 0, 400, 400}, static_cast<float>(s));
  // Counted after the loop has asked for 93 sizes, 70 to 254, so any bake made for 251 would
  // change it.
  const size_t baked = font.bakedSizes().size();
  auto glyphs = font.layout("Wide", {0, 0, 900, 300}, 251);
  EXPECT_EQ(glyphs.size(), 4u);
  EXPECT_EQ(font.bakedSizes().size(), baked);
}

}  // namespace
