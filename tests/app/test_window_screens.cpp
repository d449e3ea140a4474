// Screenshots of the game's own screens in a real window at every window shape (16:9, 4:3, 21:9,
// a tall phone): every control is drawn, whole and uncovered, inside the window. Skipped without
// a display; CTest runs them under a virtual display large enough for every shape. The pictures
// are left in the build folder (screens/NAME_WxH.png) to look at.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "backend/font.h"
#include "backend/player.h"
#include "backend/screenshot.h"
#include "engine/input/input.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game_scene.h"
#include "packages/vehicle/vehicle_settings.h"

namespace {

class WindowedScreens : public windowtest::GameScene {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    std::filesystem::create_directories(dir());
  }
  static std::string dir() { return std::string(CITYHAUL_BINARY_DIR) + "/screens"; }

  // Shows each screen at each window size, takes its picture, and checks every button: inside
  // the window, and its own colour near two opposite corners (drawn, not covered by another).
  void shoot(const std::vector<std::string>& screens, const std::string& tag = "") {
    for (const windowtest::WindowSize& size : windowtest::kWindowSizes) {
      backend::PlayerOptions options;
      options.keepMeshData = true;  // several windows open on this world, one after another
      options.vsync = false;
      options.sound = false;
      options.width = size.w;
      options.height = size.h;
      backend::Player player(*world, options);
      std::string error;
      ASSERT_TRUE(player.open(error)) << error;
      long long frames = 0;
      for (const std::string& screen : screens) {
        SCOPED_TRACE(screen + " at " + size.name());
        showOnly("Canvas", screen);
        std::string name = screen + tag;
        std::replace(name.begin(), name.end(), ' ', '_');
        const std::string file = dir() + "/" + name + "_" + size.name() + ".png";
        player.setScreenshot(file);
        player.setFrameLimit(frames += 2);
        ASSERT_EQ(player.run(), 0);
        backend::RgbaImage img = backend::readPng(file);
        ASSERT_EQ(img.width, size.w);
        ASSERT_EQ(img.height, size.h);
        int buttons = 0;
        for (const backend::UiNode& n : player.layout().nodes) {
          auto* b = n.object->getComponent<eng::Selectable>();
          auto* image = n.object->getComponent<eng::Image>();
          if (!b || !image || !b->interactable) continue;
          ++buttons;
          const eng::UiRect& r = n.rect;
          ASSERT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= size.w + 0.5f &&
                      r.y + r.height <= size.h + 0.5f)
              << n.object->name();
          // Round and see-through controls show the scene at their corners.
          if (!image->sprite.empty() || image->color.a < 0.99f) continue;
          for (auto [fx, fy] : {std::pair{0.06f, 0.1f}, std::pair{0.94f, 0.9f}}) {
            const int x = static_cast<int>(r.x + r.width * fx);
            const int yTop = size.h - 1 - static_cast<int>(r.y + r.height * fy);
            const std::uint8_t* p = &img.pixels[(static_cast<size_t>(yTop) * size.w + x) * 4];
            const eng::Color c = image->color;
            // Its colour, or the lighter one under the pointer.
            EXPECT_NEAR(p[0], c.r * 255, 45) << n.object->name();
            EXPECT_NEAR(p[1], c.g * 255, 45) << n.object->name();
            EXPECT_NEAR(p[2], c.b * 255, 45) << n.object->name();
          }
        }
        EXPECT_GT(buttons, 0);
      }
    }
  }
};

TEST_F(WindowedScreens, MenuScreensAreWholeAtEveryWindowShape) {
  load("menu.json");
  shoot(
      {"mainmenu", "mode_selection", "buses", "trucks", "levelPanel0", "settings", "moreSettings"});
}

// Every text of the main menu, at every window size, is on screen exactly as the font rasterises
// it at that size: each glyph texel lands on one pixel, its coverage blended from the
// background to the text's colour. A scaled bake (blurred when magnified, ragged when shrunk)
// fails this.
TEST_F(WindowedScreens, MenuTextIsDrawnOneTexelPerPixelAtEverySize) {
  load("menu.json");
  backend::Font font;
  ASSERT_TRUE(font.load(backend::Font::kDefaultPath));
  showOnly("Canvas", "mainmenu");
  // A plain background behind the texts to compare against: the city stays away.
  at("Main Camera").setActive(false);
  at("City").setActive(false);
  for (const windowtest::WindowSize& size : windowtest::kWindowSizes) {
    SCOPED_TRACE(size.name());
    backend::PlayerOptions options;
    options.keepMeshData = true;  // several windows open on this world, one after another
    options.vsync = false;
    options.sound = false;
    options.width = size.w;
    options.height = size.h;
    options.frames = 2;
    options.screenshot = dir() + "/text_" + size.name() + ".png";
    backend::Player player(*world, options);
    std::string error;
    ASSERT_TRUE(player.open(error)) << error;
    ASSERT_EQ(player.run(), 0);
    backend::RgbaImage img = backend::readPng(options.screenshot);
    ASSERT_EQ(img.width, size.w);
    auto pixel = [&](int x, int yUp) {
      return &img.pixels[(static_cast<size_t>(size.h - 1 - yUp) * size.w + x) * 4];
    };
    int texts = 0;
    for (const backend::UiNode& n : player.layout().nodes) {
      auto* t = n.object->getComponent<eng::Text>();
      if (!t || t->text.empty()) continue;
      ++texts;
      const float px = static_cast<float>(t->fontSize) * n.scale;
      // The background: a corner of the text's box, which centred text leaves bare.
      const std::uint8_t* bg =
          pixel(static_cast<int>(n.rect.x) + 2, static_cast<int>(n.rect.y) + 2);
      long compared = 0, matched = 0;
      for (const backend::PlacedGlyph& g : font.layout(t->text, n.rect, px)) {
        const int w = static_cast<int>(g.x1 - g.x0), h = static_cast<int>(g.y1 - g.y0);
        const int u0 = static_cast<int>(std::lround(g.u0 * font.atlasWidth()));
        const int v0 = static_cast<int>(std::lround(g.v0 * font.atlasHeight()));
        for (int j = 0; j < h; ++j)
          for (int i = 0; i < w; ++i) {
            const int x = static_cast<int>(g.x0) + i, y = static_cast<int>(g.y1) - 1 - j;
            if (x < 0 || y < 0 || x >= size.w || y >= size.h) continue;
            const float cover =
                font.atlas()[static_cast<size_t>(v0 + j) * font.atlasWidth() + (u0 + i)] / 255.0f;
            const std::uint8_t* p = pixel(x, y);
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
              const float fg = (k == 0 ? t->color.r : k == 1 ? t->color.g : t->color.b) * 255;
              ok = ok && std::fabs(p[k] - (bg[k] + (fg - bg[k]) * cover)) <= 8;
            }
            ++compared;
            matched += ok;
          }
      }
      ASSERT_GT(compared, 0) << t->text;
      // Neighbouring glyphs' padding may overlap by a pixel; everything else matches.
      EXPECT_GT(static_cast<double>(matched) / compared, 0.97) << t->text << " at " << px << " px";
    }
    EXPECT_GE(texts, 6);
  }
}

TEST_F(WindowedScreens, DrivingControlsAreWholeAtEveryWindowShape) {
  load("level.json");
  auto& prefs = *world->service<eng::PreferenceStore>();
  prefs.set("control", 1);
  vehicle::VehicleSettings::setControlType(vehicle::ControlType::Mobile);  // as the settings chose
  shoot({"Driving controls", "Success panel", "Fail panel", "Pause panel"}, "");
  prefs.set("control", 0);
  shoot({"Driving controls"}, " buttons");
}

// Fingers on a real window (SDL touch events): one holds the accelerator while another turns
// the wheel, a third taps a button; every finger is its own.
TEST_F(WindowedScreens, SeveralFingersDriveTheOnScreenControlsAtOnce) {
  load("level.json");
  auto& prefs = *world->service<eng::PreferenceStore>();
  prefs.set("control", 1);
  vehicle::VehicleSettings::setControlType(vehicle::ControlType::Mobile);  // as the settings chose
  backend::PlayerOptions options;
  options.vsync = false;
  options.sound = false;
  options.frames = 3;
  backend::Player player(*world, options);
  std::string error;
  ASSERT_TRUE(player.open(error)) << error;
  ASSERT_EQ(player.run(), 0);  // lays the UI out
  auto rectOf = [&](const char* path) {
    const backend::UiNode* n = player.layout().find(&at(path));
    if (!n) throw std::runtime_error(std::string("not laid out: ") + path);
    return n->rect;
  };
  // Window pixels (origin lower left) to the 0..1 finger places SDL reports (from the top).
  auto touch = [](Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x / 1280;
    e.tfinger.y = 1 - y / 720;
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
  };
  long long frames = 3;
  auto step = [&] {
    player.setFrameLimit(frames += 2);
    player.run();
  };
  eng::Input& input = *world->service<eng::Input>();
  const eng::UiRect gas = rectOf("Canvas/Driving controls/Wheel and pedals/Accelerator");
  const eng::UiRect wheel = rectOf("Canvas/Driving controls/Wheel and pedals/Steering wheel");
  const float cx = wheel.x + wheel.width / 2, cy = wheel.y + wheel.height / 2,
              r = wheel.width * 0.4f;
  touch(SDL_FINGERDOWN, 11, gas.x + gas.width / 2, gas.y + gas.height / 2);
  touch(SDL_FINGERDOWN, 12, cx, cy + r);  // the top of the rim
  step();
  EXPECT_FLOAT_EQ(input.throttle(), 1);
  touch(SDL_FINGERMOTION, 12, cx + r * 0.7071f, cy + r * 0.7071f);
  touch(SDL_FINGERMOTION, 12, cx + r, cy);  // a quarter turn right
  step();
  EXPECT_NEAR(input.steering(), 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(input.throttle(), 1);
  // The fingers are no mouse: no click went to the game.
  EXPECT_FALSE(input.primaryHeld());

  // A third finger taps Pause: the pause panel comes up and the driving controls, hidden, let go.
  const eng::UiRect pause = rectOf("Canvas/Gameplay canvas/Pause");
  touch(SDL_FINGERDOWN, 13, pause.x + 10, pause.y + 10);
  touch(SDL_FINGERUP, 13, pause.x + 10, pause.y + 10);
  step();
  EXPECT_TRUE(at("Canvas/Pause panel").activeInHierarchy());
  EXPECT_EQ(input.throttle(), 0);
  EXPECT_EQ(input.controls(eng::ControlSource::Touch), eng::VehicleControls{});
  touch(SDL_FINGERUP, 11, 0, 0);
  touch(SDL_FINGERUP, 12, 0, 0);
  step();
  EXPECT_EQ(input.steering(), 0);

  // Resumed, the mouse holds a pedal as a finger does.
  at("Canvas/Pause panel").setActive(false);
  at("Canvas/Driving controls").setActive(true);
  step();
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(gas.x + gas.width / 2);
    e.button.y = static_cast<int>(720 - (gas.y + gas.height / 2));
    SDL_PushEvent(&e);
    step();
    EXPECT_EQ(input.throttle(), type == SDL_MOUSEBUTTONDOWN ? 1 : 0);
  }
}

}  // namespace
