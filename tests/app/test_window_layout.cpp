// Every screen of the game's own scenes laid out at the window shapes a player may have: 16:9,
// 4:3, 21:9 and a tall phone. Nothing a player reads or presses may fall outside the window.
#include <gtest/gtest.h>

#include "backend/ui_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game_scene.h"

namespace {

class GameScreens : public windowtest::GameScene {
 protected:
  // Shows one of the canvas's screens alone (with its children as authored) and checks that
  // every control, image and text on it lies inside the window at every size.
  void checkScreen(const std::string& canvas, const std::string& screen, bool empty = false) {
    showOnly(canvas, screen);
    for (const windowtest::WindowSize& size : windowtest::kWindowSizes) {
      const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
      backend::UiLayout layout = backend::layoutUi(*world, w, h);
      int checked = 0;
      for (const backend::UiNode& n : layout.nodes) {
        const eng::GameObject& o = *n.object;
        const bool shown =
            o.getComponent<eng::Selectable>() || o.getComponent<eng::Image>() ||
            (o.getComponent<eng::Text>() && !o.getComponent<eng::Text>()->text.empty());
        if (!shown || o.getComponent<eng::Canvas>()) continue;
        ++checked;
        const eng::UiRect& r = n.rect;
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f &&
                    r.y + r.height <= h + 0.5f)
            << screen << "/" << o.name() << " at " << size.name() << ": " << r.x << "," << r.y
            << " " << r.width << "x" << r.height;
      }
      if (!empty) {
        EXPECT_GT(checked, 0) << screen;
      }
    }
  }
};

TEST_F(GameScreens, EveryMenuScreenFitsEveryWindowShape) {
  load("menu.json");
  for (const char* screen : {"mainmenu", "mode_selection", "buses", "trucks", "levelPanel0",
                             "levelPanel1", "settings", "moreSettings", "loadingMode1"})
    checkScreen("Canvas", screen);
}

TEST_F(GameScreens, EveryLevelPanelFitsEveryWindowShape) {
  load("level.json");
  // Every gauge of the driving HUD at once, those of a mode or a moment included.
  for (eng::GameObject* part : at("Canvas/Driving HUD").children()) part->setActive(true);
  for (const char* screen : {"Gameplay canvas", "Driving controls", "Driving HUD", "Level card",
                             "Success panel", "Fail panel", "Pause panel", "Restart loading"})
    checkScreen("Canvas", screen);
}

TEST_F(GameScreens, TheStartUpGateFitsEveryWindowShape) {
  load("startup.json");
  std::vector<std::string> screens;
  for (eng::GameObject* c : at("Canvas").children()) screens.push_back(c->name());
  for (const std::string& s : screens) checkScreen("Canvas", s, true);
}

}  // namespace
