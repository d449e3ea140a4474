// Every screen of the game's own scenes laid out at the window shapes a player may have: 16:9,
// 4:3, 21:9 and a tall phone. Nothing a player reads or presses may fall outside the window.
#include <gtest/gtest.h>

#include <cmath>

#include "backend/ui_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_bar.h"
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

// The level list keeps its buttons finger-sized: on a tall phone three columns of all fifteen, on a
// small 4:3 window the rows that fit, with the scroll bar to reach the others; on wide windows
// five columns and no scroll bar.
TEST_F(GameScreens, TheLevelListScrollsWhereItsButtonsDoNotFit) {
  load("menu.json");
  showOnly("Canvas", "levelPanel0");
  const std::string list = "Canvas/levelPanel0/levels/level";
  auto& bar = *at("Canvas/levelPanel0/scroll").getComponent<eng::ScrollBar>();
  for (eng::GameObject* b : at("Canvas/levelPanel0/levels").children())
    b->getComponent<eng::Selectable>()->interactable = true;  // every level open
  struct Case {
    windowtest::WindowSize size;
    float scroll;
    bool bar;
    std::vector<int> shown, hidden;
  };
  for (const Case& c :
       {Case{{1280, 720}, 0, false, {1, 5, 15}, {}}, Case{{2340, 1080}, 0, false, {1, 15}, {}},
        Case{{720, 1280}, 0, false, {1, 3, 4, 15}, {}},
        Case{{800, 600}, 0, true, {1, 3, 9}, {10, 15}},
        Case{{800, 600}, 1, true, {15, 13, 7}, {1, 6}}}) {
    const std::string what = c.size.name() + " at " + std::to_string(c.scroll);
    bar.setValueWithoutNotify(c.scroll);
    const backend::UiLayout layout =
        backend::layoutUi(*world, static_cast<float>(c.size.w), static_cast<float>(c.size.h));
    EXPECT_EQ(layout.find(&at("Canvas/levelPanel0/scroll")) != nullptr, c.bar) << what;
    for (int n : c.shown) {
      const backend::UiNode* node = layout.find(&at(list + std::to_string(n)));
      ASSERT_NE(node, nullptr) << what << ": level " << n;
      EXPECT_GE(node->rect.height, 119.5f) << what << ": level " << n << " is finger-sized";
      // Pressing it reaches the button itself.
      EXPECT_EQ(layout.controlAt(node->rect.x + node->rect.width / 2,
                                 node->rect.y + node->rect.height / 2),
                at(list + std::to_string(n)).getComponent<eng::Selectable>())
          << what << ": level " << n;
    }
    for (int n : c.hidden)
      EXPECT_EQ(layout.find(&at(list + std::to_string(n))), nullptr) << what << ": level " << n;
  }
  // 720 x 1280 lays the fifteen out three to a row.
  const backend::UiLayout tall = backend::layoutUi(*world, 720, 1280);
  EXPECT_FLOAT_EQ(tall.find(&at(list + "1"))->rect.y, tall.find(&at(list + "3"))->rect.y);
  EXPECT_GT(tall.find(&at(list + "1"))->rect.y, tall.find(&at(list + "4"))->rect.y);
}

// No text of a menu screen runs into another text or into a control it is not part of (controls
// that take turns in one place, such as the settings' control choices, cover one another whole).
TEST_F(GameScreens, MenuTextsOverlapNothingAtEveryWindowShape) {
  load("menu.json");
  auto within = [](const eng::GameObject* o, const eng::GameObject* ancestor) {
    for (; o; o = o->parent())
      if (o == ancestor) return true;
    return false;
  };
  auto overlap = [](const eng::UiRect& a, const eng::UiRect& b) {
    return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f &&
           a.y < b.y + b.height - 0.5f && b.y < a.y + a.height - 0.5f;
  };
  for (const char* screen : {"mainmenu", "mode_selection", "buses", "trucks", "cargoTrucks",
                             "levelPanel0", "settings", "moreSettings"}) {
    showOnly("Canvas", screen);
    for (const windowtest::WindowSize& size : windowtest::kWindowSizes) {
      const backend::UiLayout layout =
          backend::layoutUi(*world, static_cast<float>(size.w), static_cast<float>(size.h));
      for (const backend::UiNode& t : layout.nodes) {
        const auto* text = t.object->getComponent<eng::Text>();
        if (!text || text->text.empty()) continue;
        for (const backend::UiNode& o : layout.nodes) {
          if (o.object == t.object || within(t.object, o.object) || within(o.object, t.object))
            continue;
          const auto* other = o.object->getComponent<eng::Text>();
          const bool drawn =
              (other && !other->text.empty()) || o.object->getComponent<eng::Selectable>();
          const auto samePlace = [](const eng::UiRect& a, const eng::UiRect& b) {
            return std::abs(a.x - b.x) < 0.5f && std::abs(a.width - b.width) < 0.5f &&
                   std::abs(a.y - b.y) < 0.5f && std::abs(a.height - b.height) < 0.5f;
          };
          const eng::GameObject* tc = t.object->parent();  // the text's control, if a label
          if (!drawn || samePlace(t.rect, o.rect) ||
              (tc && layout.find(tc) && samePlace(layout.find(tc)->rect, o.rect)))
            continue;
          EXPECT_FALSE(overlap(t.rect, o.rect))
              << screen << " at " << size.name() << ": " << t.object->path() << " runs into "
              << o.object->path();
        }
      }
    }
  }
}

TEST_F(GameScreens, EveryLevelPanelFitsEveryWindowShape) {
  load("level.json");
  // Every gauge of the driving HUD at once, those of a mode or a moment included.
  for (eng::GameObject* part : at("Canvas/Driving HUD").children()) part->setActive(true);
  for (const char* screen : {"Gameplay canvas", "Driving controls", "Driving HUD", "Level card",
                             "Success panel", "Fail panel", "Pause panel", "Restart loading"})
    checkScreen("Canvas", screen);
}

// On a touch screen a thumb finds each control alone: with either on-screen scheme shown, no
// control of the driving screen (pedals, wheel, steering buttons, a bus's Doors, Pause, Camera)
// lies over another at any window shape.
TEST_F(GameScreens, TouchControlsLieClearOfEachOtherAtEveryWindowShape) {
  load("level.json");
  const std::string base = "Canvas/Driving controls/";
  for (const char* scheme : {"Wheel and pedals", "Buttons"}) {
    for (const char* other : {"Keys", "Wheel and pedals", "Buttons"})
      at(base + other).setActive(std::string(other) == scheme);
    for (const char* bus : {"bus1", "bus2", "bus3"}) {
      for (eng::GameObject* v : at("Vehicles").children()) v->setActive(v->name() == bus);
      for (const windowtest::WindowSize& size : windowtest::kWindowSizes) {
        const backend::UiLayout layout =
            backend::layoutUi(*world, static_cast<float>(size.w), static_cast<float>(size.h));
        std::vector<const backend::UiNode*> controls;
        for (const backend::UiNode& n : layout.nodes)
          if (n.object->getComponent<eng::Selectable>()) controls.push_back(&n);
        ASSERT_GT(controls.size(), 4u) << scheme;
        for (size_t i = 0; i < controls.size(); ++i)
          for (size_t j = i + 1; j < controls.size(); ++j) {
            const eng::UiRect &a = controls[i]->rect, &b = controls[j]->rect;
            EXPECT_FALSE(a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f &&
                         a.y < b.y + b.height - 0.5f && b.y < a.y + a.height - 0.5f)
                << scheme << ", " << bus << " at " << size.name() << ": "
                << controls[i]->object->path() << " lies over " << controls[j]->object->path();
          }
      }
    }
  }
}

TEST_F(GameScreens, TheStartUpGateFitsEveryWindowShape) {
  load("startup.json");
  std::vector<std::string> screens;
  for (eng::GameObject* c : at("Canvas").children()) screens.push_back(c->name());
  for (const std::string& s : screens) checkScreen("Canvas", s, true);
}

}  // namespace
