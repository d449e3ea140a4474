// The level screen's opening reads the progress value itself before its unlock pass, so the
// console shows the mode number once for each read.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/menu/level_manager.h"
#include "game/menu/menus_world.h"
#include "game/state/PrefKeys.h"

using menus_test::MenusWorld;

namespace {

struct LevelScreen : MenusWorld {
  level_manager* screen = nullptr;
  eng::GameObject* root = nullptr;

  LevelScreen() {
    root = &object("Levels", nullptr, false);
    screen = &root->addComponent<level_manager>();
    screen->loading = &object("loading", root, false);
    auto fill = [&](const char* name, std::vector<level_manager::Obj>& field) {
      auto& list = object(name, root);
      for (int i = 0; i < 15; ++i) {
        auto& b = object("level" + std::to_string(i + 1), &list);
        b.addComponent<eng::Button>().interactable = false;
        object("lock", &b);
        object("label", &b);
        object("newest", &b, false);
        field.push_back(&b);
      }
    };
    fill("levels", screen->levels);
    fill("levels1", screen->levels1);
  }
};

}  // namespace

TEST(LevelScreenOpening, ReadsProgressThenRunsTheUnlockPass) {
  struct Case {
    int mode;
    int stored;        // progress stored under the mode's key (-1: none)
    size_t modeLines;  // console lines naming the mode
    int levelNumber;   // level_number after the opening
  };
  const Case cases[] = {
      {0, -1, 2, 0},  // fresh install: both reads log "0"
      {1, 3, 2, 3},   // mode 1 with progress 3
      {2, 4, 2, 4},   // mode 2 opens no button but still reads twice
      {4, -1, 0, 0},  // free mode reads "levels_unlocked" without a line
  };
  for (const Case& c : cases) {
    LevelScreen s;
    MainMenu_Manager::mode_number = c.mode;
    const char* key = c.mode == 0   ? PrefKeys::levels_unlocked1
                      : c.mode == 1 ? PrefKeys::levels_unlocked2
                                    : PrefKeys::levels_unlocked3;
    if (c.stored >= 0) s.prefs().set(key, c.stored);
    s.root->setActive(true);
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    EXPECT_EQ(s.count(std::to_string(c.mode)), c.modeLines);
    EXPECT_EQ(s.screen->level_number, c.levelNumber);
    EXPECT_EQ(level_manager::instance.get(), s.screen);
  }
}

TEST(LevelScreenOpening, ModeSelectionRunsOnlyTheUnlockPass) {
  LevelScreen s;
  s.root->setActive(true);  // mode 0: two lines
  auto& menuObject = s.object("Menu");
  auto& menu = menuObject.addComponent<MainMenu_Manager>();
  menu.mode_selection = &s.object("mode_selection", &menuObject);
  for (int i = 0; i < 3; ++i)
    menu.Vehicle_Selection.push_back(&s.object("vehicles" + std::to_string(i), &menuObject, false));
  menu.ModeSelection(1);
  EXPECT_EQ(s.count("1"), 1u);  // the unlock pass reads the progress once
}
