// The windowed player in a real window: skipped when there is no display. CTest also runs these
// under a virtual display (xvfb-run), see tests/CMakeLists.txt.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "backend/player.h"
#include "backend/primitive_meshes.h"
#include "backend/screenshot.h"
#include "engine/platform/application.h"
#include "engine/render/look.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_registry.h"
#include "engine/ui/text.h"
#include "window_fixture.h"

namespace {

class WindowedPlayer : public windowtest::DemoScene {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    DemoScene::SetUp();
    openPlayer();
  }
  // A window of three frames on the demo world (after closing the one before, if any).
  void openPlayer() {
    player.reset();
    backend::PlayerOptions options;
    options.vsync = false;
    options.sound = false;  // tests never touch an audio device
    options.frames = 3;
    options.screenshot = std::string(CITYHAUL_BINARY_DIR) + "/windowed_player_test.png";
    player = std::make_unique<backend::Player>(*world, options);
    std::string error;
    ASSERT_TRUE(player->open(error)) << error;
  }
  void TearDown() override { player.reset(); }
  // A press and release of the left button at window point (x, y), y from the top.
  static void click(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
    }
  }
  static void key(SDL_Keycode k) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = k;
      SDL_PushEvent(&e);
    }
  }
  // The picture the player wrote at its last frame.
  static backend::RgbaImage shot() {
    return backend::readPng(std::string(CITYHAUL_BINARY_DIR) + "/windowed_player_test.png");
  }
  // How many console lines hold `text`.
  size_t logged(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : world->console().lines())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  std::unique_ptr<backend::Player> player;
};

TEST_F(WindowedPlayer, DrawsTheSceneAndItsUiIntoTheScreenshot) {
  ASSERT_EQ(player->run(), 0);
  EXPECT_EQ(player->framesRun(), 3);
  backend::RgbaImage img = shot();
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  auto at = [&](int x, int yFromTop) {
    const std::uint8_t* p = &img.pixels[(static_cast<size_t>(yFromTop) * 1280 + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  std::set<std::array<int, 3>> colours;
  for (int y = 0; y < 720; y += 16)
    for (int x = 0; x < 1280; x += 16) colours.insert(at(x, y));
  EXPECT_GT(colours.size(), 20u);  // not a blank picture
  // The start button is blue, the grass green, the bus yellow (its back faces the camera).
  auto button = at(1200, 650);
  EXPECT_GT(button[2], button[0] + 60);
  auto grass = at(100, 450);
  EXPECT_GT(grass[1], grass[0] + 40);
  auto bus = at(640, 400);
  EXPECT_GT(bus[0], 150);
  EXPECT_LT(bus[2], 80);
}

TEST_F(WindowedPlayer, AClickOnAButtonPressesItAndEscapeTwiceQuits) {
  ASSERT_EQ(player->run(), 0);  // lays the UI out
  click(1090, 650);
  player->setFrameLimit(5);
  player->run();
  EXPECT_EQ(object("Canvas/Status").getComponent<eng::Text>()->text, "Button pressed");

  key(SDLK_ESCAPE);  // asks first
  player->setFrameLimit(7);
  player->run();
  EXPECT_FALSE(world->service<eng::Application>()->quitRequested());
  key(SDLK_ESCAPE);
  player->setFrameLimit(100);
  player->run();
  EXPECT_TRUE(world->service<eng::Application>()->quitRequested());
  EXPECT_LT(player->framesRun(), 100);
}

// A fixed view compared with its reference picture (tests/fixtures/window/reference), with a
// tolerance for the rasteriser's rounding: the mean difference stays small and few pixels differ
// much. Remake the reference with `cityhaul play --scene tests/fixtures/window/demo.json
// --frames 3 --no-vsync --mute --screenshot FILE` when the look changes on purpose.
struct Difference {
  double mean = 0;      // of every channel of every pixel, 0..255
  double farShare = 0;  // of pixels with a channel more than 48 away
};

Difference compare(const backend::RgbaImage& a, const backend::RgbaImage& b) {
  Difference d;
  if (a.width != b.width || a.height != b.height) return {255, 1};
  size_t far = 0;
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4) {
    int worst = 0;
    for (size_t k = 0; k < 3; ++k) {
      int diff = std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k]));
      sum += diff;
      worst = std::max(worst, diff);
    }
    if (worst > 48) ++far;
  }
  const double pixels = static_cast<double>(a.pixels.size() / 4);
  d.mean = sum / (pixels * 3);
  d.farShare = static_cast<double>(far) / pixels;
  return d;
}

std::array<int, 3> pixel(const backend::RgbaImage& img, int x, int yFromTop) {
  const std::uint8_t* p = &img.pixels[(static_cast<size_t>(yFromTop) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}

TEST_F(WindowedPlayer, TheDemoViewMatchesItsReferencePicture) {
  ASSERT_EQ(player->run(), 0);
  backend::RgbaImage img = shot();
  backend::RgbaImage ref = backend::readPng(windowtest::fixtureDir() + "/reference/demo.png");
  ASSERT_EQ(ref.width, 1280);
  Difference d = compare(img, ref);
  EXPECT_LT(d.mean, 4.0);
  EXPECT_LT(d.farShare, 0.02);
  // The sky at the top: light and blue.
  auto high = pixel(img, 100, 80);
  EXPECT_GT(high[2], high[0] + 40);
  EXPECT_GT(high[2], 200);
  // The road where it runs, grey; the bus on it, yellow; grass beside it.
  auto road = pixel(img, 640, 650);
  EXPECT_LT(std::abs(road[0] - road[2]), 20);
  EXPECT_GT(road[0], 50);
  EXPECT_LT(road[0], 120);
  auto bus = pixel(img, 640, 420);
  EXPECT_GT(bus[0], 200);
  EXPECT_GT(bus[1], 180);
  EXPECT_LT(bus[2], 80);
  auto grass = pixel(img, 150, 450);
  EXPECT_GT(grass[1], grass[0] + 40);
}

TEST_F(WindowedPlayer, TheSnowLookHasAPaleSkyAndHaze) {
  world->service<eng::RenderSettings>()->look = "snow";
  ASSERT_EQ(player->run(), 0);
  backend::RgbaImage img = shot();
  backend::RgbaImage day = backend::readPng(windowtest::fixtureDir() + "/reference/demo.png");
  // Paler than the day's sky, and still a little blue.
  auto snow = pixel(img, 100, 80);
  auto daySky = pixel(day, 100, 80);
  EXPECT_GT(snow[0], daySky[0] + 20);
  EXPECT_GE(snow[2], snow[0]);
  // The rest of the view is where it was: the bus is still yellow.
  auto bus = pixel(img, 640, 420);
  EXPECT_GT(bus[0], 180);
  EXPECT_LT(bus[2], 90);
}

// The camera turned to face the sun of each look: the disk sits at the centre, round and white,
// inside a halo that fades evenly all round and smoothly into the sky.
TEST_F(WindowedPlayer, LookingAtTheSunShowsARoundDiskInAHaloThatMeetsTheSky) {
  for (const char* name : {"day", "snow", "forest"}) {
    SCOPED_TRACE(name);
    world->service<eng::RenderSettings>()->look = name;
    const eng::Vec3 sun = eng::findLook(name).sunAngles;
    object("Main Camera").setEulerAngles({-sun.x, sun.y + 180, 0});
    player->setFrameLimit(player->framesRun() + 2);
    ASSERT_EQ(player->run(), 0);
    backend::RgbaImage img = shot();
    // Points at a distance from the centre (the disk's radius is about 20 pixels here, the
    // halo fades out by about 150) in eight directions.
    auto ring = [&](double r) {
      std::vector<std::array<int, 3>> px;
      for (int i = 0; i < 8; ++i) {
        const double a = i * 3.14159265 / 4;
        px.push_back(pixel(img, 640 + static_cast<int>(std::lround(r * std::cos(a))),
                           360 + static_cast<int>(std::lround(r * std::sin(a)))));
      }
      return px;
    };
    for (const auto& p : ring(16))
      for (int c : p) EXPECT_GE(c, 250);
    for (double r : {26.0, 60.0, 150.0, 160.0}) {
      const auto px = ring(r);
      for (const auto& p : px) {
        EXPECT_LT(std::min({p[0], p[1], p[2]}), 245) << "at " << r;  // outside the disk
        EXPECT_GE(p[2], p[0]) << "at " << r;                         // still the sky's blue
      }
      // Left and right of the sun alike (above and below differ by the gradient).
      for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(px[0][c] - px[4][c]), 3) << "at " << r;
    }
    // Where the halo ends: no step.
    const auto inside = ring(150), outside = ring(160);
    for (int i = 0; i < 8; ++i)
      for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(inside[i][c] - outside[i][c]), 3);
    // Brighter towards the sun.
    EXPECT_GT(ring(26)[0][0], ring(60)[0][0] + 10);
  }
}

TEST_F(WindowedPlayer, DrawsLibraryMeshesBySubMeshAndAStandInForAModelThatDoesNotLoad) {
  // The depot becomes a library mesh of two halves: sub-mesh 0 on the left (brick), 1 on the
  // right (blue); the fuel tank names a model file that is not there.
  eng::Mesh halves;
  const eng::Mesh cube = backend::primitiveMesh("cube");
  halves.append(cube, {-0.25f, 0, 0}, eng::Quat::identity(), {0.5f, 1, 1}, false);
  halves.append(cube, {0.25f, 0, 0}, eng::Quat::identity(), {0.5f, 1, 1}, false);
  world->service<eng::MeshLibrary>()->define("test/halves", halves);
  auto* depot = object("Depot").getComponent<eng::Renderer>();
  depot->mesh = "test/halves";
  depot->materials.push_back(world->service<eng::MaterialLibrary>()->get("Coat Blue"));
  object("Fuel Tank").getComponent<eng::Renderer>()->mesh = "models/no-such-tank.gltf";
  ASSERT_EQ(player->run(), 0);
  backend::RgbaImage img = shot();
  auto left = pixel(img, 270, 260), right = pixel(img, 355, 260);
  EXPECT_GT(left[0], left[2] + 40);
  EXPECT_GT(right[2], right[0] + 60);
  // Refused once, with the file and the reason; a box stands where the tank was.
  EXPECT_EQ(logged("no-such-tank.gltf: no such file"), 1u);
  auto tank = pixel(img, 915, 285);
  EXPECT_LT(std::abs(tank[0] - tank[2]), 40);  // grey steel, not the sky or the grass
  EXPECT_LT(std::abs(tank[0] - tank[1]), 40);
  // The library's lists were given up once uploaded (the picture above is a later frame's).
  EXPECT_TRUE(world->service<eng::MeshLibrary>()->released("test/halves"));
  EXPECT_EQ(world->service<eng::MeshLibrary>()->find("test/halves")->vertexCount(), 0u);
}

TEST_F(WindowedPlayer, ASecondWindowDrawsTheLibraryMeshesOnlyWhenTheFirstKeptThem) {
  const eng::Mesh box = backend::primitiveMesh("cube");
  world->service<eng::MeshLibrary>()->define("test/kept", box);
  world->service<eng::MeshLibrary>()->define("test/given up", box);
  auto* depot = object("Depot").getComponent<eng::Renderer>();
  auto* tank = object("Fuel Tank").getComponent<eng::Renderer>();
  depot->mesh = "test/given up";
  ASSERT_EQ(player->run(), 0);
  player.reset();
  // A window that keeps them leaves the library's lists whole for the next one.
  depot->mesh = "test/kept";
  backend::PlayerOptions options;
  options.vsync = false;
  options.sound = false;
  options.frames = 2;
  options.keepMeshData = true;
  {
    backend::Player keeping(*world, options);
    std::string error;
    ASSERT_TRUE(keeping.open(error)) << error;
    ASSERT_EQ(keeping.run(), 0);
  }
  EXPECT_FALSE(world->service<eng::MeshLibrary>()->released("test/kept"));
  // The mesh the first window gave up is refused once, and the window runs on without it.
  tank->mesh = "test/given up";
  options.keepMeshData = false;
  backend::Player later(*world, options);
  std::string error;
  ASSERT_TRUE(later.open(error)) << error;
  ASSERT_EQ(later.run(), 0);
  EXPECT_EQ(logged("mesh test/given up: its vertex data was released"), 1u);
  EXPECT_TRUE(world->service<eng::MeshLibrary>()->released("test/kept"));  // this one let go
}

TEST_F(WindowedPlayer, APictureIsDrawnTheRightWayUp) {
  // A picture red above and blue below, once over the depot's front face (4 m high).
  backend::RgbaImage updown{4, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      updown.pixels.insert(updown.pixels.end(),
                           y < 2 ? std::initializer_list<std::uint8_t>{230, 20, 20, 255}
                                 : std::initializer_list<std::uint8_t>{20, 20, 230, 255});
  const std::string file = std::string(CITYHAUL_BINARY_DIR) + "/windowed_updown.png";
  ASSERT_TRUE(backend::writePng(file, updown));
  world->service<eng::TextureRegistry>()->add("test/updown", file, 4, 4);
  eng::Material m;
  m.name = "Up Down";
  m.mainTexture = "test/updown";
  m.tiling = {0.25f, 0.25f};
  auto* depot = object("Depot").getComponent<eng::Renderer>();
  depot->materials = {world->service<eng::MaterialLibrary>()->define(m)};
  ASSERT_EQ(player->run(), 0);
  backend::RgbaImage img = shot();
  auto upper = pixel(img, 300, 215), lower = pixel(img, 300, 300);
  EXPECT_GT(upper[0], upper[2] + 60);
  EXPECT_GT(lower[2], lower[0] + 60);
}

TEST_F(WindowedPlayer, AMaterialThatTakesNoShadowsStaysLitUnderACaster) {
  // The stop sign's ball throws its shadow on the road, the passenger his on the grass.
  world->service<eng::RenderSettings>()->setQuality(eng::RenderQuality::High, nullptr);
  ASSERT_EQ(player->run(), 0);
  const backend::RgbaImage shaded = shot();
  world->service<eng::MaterialLibrary>()->find("Asphalt")->receiveShadows = false;
  openPlayer();
  ASSERT_EQ(player->run(), 0);
  const backend::RgbaImage unshaded = shot();
  auto sum = [](std::array<int, 3> p) { return p[0] + p[1] + p[2]; };
  EXPECT_GT(sum(pixel(unshaded, 775, 415)), sum(pixel(shaded, 775, 415)) + 40);
  EXPECT_NEAR(sum(pixel(unshaded, 870, 445)), sum(pixel(shaded, 870, 445)), 6);
}

TEST_F(WindowedPlayer, ARendererFartherThanItsFarDistanceDrawsItsFarVersion) {
  // The brick depot's far version is a blue box; the depot stands more than 5 m from the camera.
  auto* depot = object("Depot").getComponent<eng::Renderer>();
  depot->farMesh = "cube";
  depot->farMaterials = {world->service<eng::MaterialLibrary>()->get("Coat Blue")};
  depot->farDistance = 5;
  ASSERT_EQ(player->run(), 0);
  backend::RgbaImage img = shot();
  auto far = pixel(img, 270, 260);
  EXPECT_GT(far[2], far[0] + 60);
}

TEST_F(WindowedPlayer, F1ShowsTheControlsHelpOverTheGameAndEscapeClosesIt) {
  ASSERT_EQ(player->run(), 0);
  key(SDLK_F1);
  player->setScreenshot(std::string(CITYHAUL_BINARY_DIR) + "/controls_help.png");
  player->setFrameLimit(5);
  player->run();
  player->setScreenshot("");
  click(1090, 650);  // the help covers the game: the button below takes no click
  player->setFrameLimit(7);
  player->run();
  EXPECT_NE(object("Canvas/Status").getComponent<eng::Text>()->text, "Button pressed");
  key(SDLK_ESCAPE);  // closes the help; it does not ask to quit
  click(1090, 650);
  player->setFrameLimit(9);
  player->run();
  EXPECT_EQ(object("Canvas/Status").getComponent<eng::Text>()->text, "Button pressed");
  key(SDLK_ESCAPE);
  key(SDLK_ESCAPE);
  player->setFrameLimit(100);
  player->run();
  EXPECT_TRUE(world->service<eng::Application>()->quitRequested());
}

}  // namespace
