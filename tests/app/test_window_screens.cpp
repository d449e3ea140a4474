// Screenshots of the game's own screens in a real window at every window shape (16:9, 4:3, 21:9,
// a tall phone): every control is drawn, whole and uncovered, inside the window. Skipped without
// a display; CTest runs them under a virtual display large enough for every shape. The pictures
// are left in the build folder (screens/NAME_WxH.png) to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "backend/player.h"
#include "backend/screenshot.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game_scene.h"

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
  void shoot(const std::vector<std::string>& screens) {
    for (const windowtest::WindowSize& size : windowtest::kWindowSizes) {
      backend::PlayerOptions options;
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
        const std::string file = dir() + "/" + screen + "_" + size.name() + ".png";
        player.setScreenshot(file);
        player.setFrameLimit(frames += 2);
        ASSERT_EQ(player.run(), 0);
        backend::RgbaImage img = backend::readPng(file);
        ASSERT_EQ(img.width, size.w);
        ASSERT_EQ(img.height, size.h);
        int buttons = 0;
        for (const backend::UiNode& n : player.layout().nodes) {
          auto* b = n.object->getComponent<eng::Button>();
          auto* image = n.object->getComponent<eng::Image>();
          if (!b || !image || !b->interactable) continue;
          ++buttons;
          const eng::UiRect& r = n.rect;
          ASSERT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= size.w + 0.5f &&
                      r.y + r.height <= size.h + 0.5f)
              << n.object->name();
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
  shoot({"mainmenu", "mode_selection", "buses", "trucks", "levelPanel0", "settings"});
}

}  // namespace
