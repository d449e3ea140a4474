// The windowed player in a real window: skipped when there is no display. CTest also runs these
// under a virtual display (xvfb-run), see tests/CMakeLists.txt.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "backend/player.h"
#include "backend/screenshot.h"
#include "engine/platform/application.h"
#include "engine/ui/text.h"
#include "window_fixture.h"

namespace {

class WindowedPlayer : public windowtest::DemoScene {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    DemoScene::SetUp();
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
  std::unique_ptr<backend::Player> player;
};

TEST_F(WindowedPlayer, DrawsTheSceneAndItsUiIntoTheScreenshot) {
  ASSERT_EQ(player->run(), 0);
  EXPECT_EQ(player->framesRun(), 3);
  backend::RgbaImage img =
      backend::readPng(std::string(CITYHAUL_BINARY_DIR) + "/windowed_player_test.png");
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
