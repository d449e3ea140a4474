// Main menu, mode and level choice, and the level buttons' unlock pass.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/menu/level_manager.h"
#include "game/menu/menus_world.h"
#include "game/menu/vehicles_selection.h"

using menus_test::MenusWorld;

namespace {

// Plain pointers into the world's objects, which stay usable only as long as the Menu that built
// them lives and the object has not been destroyed.
struct LevelButton {
  eng::GameObject* object;
  eng::Button* button;
  eng::GameObject* lock;
  eng::GameObject* newest;
};

// Wires the menu and level screen by hand and keeps its own lists of the buttons, so the tests can
// look at locks and signs without going through the level manager.
struct Menu : MenusWorld {
  MainMenu_Manager* menu = nullptr;
  level_manager* levels = nullptr;
  std::vector<LevelButton> mode0, mode1, mode2;
  eng::GameObject* levelScreen = nullptr;

  // Builds the menu scene; the level screen starts inactive unless `levelScreenActive`.
  void build(bool levelScreenActive = true) {
    auto& root = object("Menu");
    menu = &root.addComponent<MainMenu_Manager>();
    menu->mainmenu = &object("mainmenu", &root);
    menu->mode_selection = &object("mode_selection", &root, false);
    for (int i = 0; i < 3; ++i)
      menu->Vehicle_Selection.push_back(&object("vehicles" + std::to_string(i), &root, false));
    menu->loadingMode1 = &object("loadingMode1", &root, false);
    menu->loadingMode2 = &object("loadingMode2", &root, false);
    menu->loadingFree = &object("loadingFree", &root, false);

    // Kept inactive until the three button lists are filled, because activating it registers the
    // level manager and runs the first unlock pass over them.
    levelScreen = &object("Levels", &root, false);
    auto& lm = levelScreen->addComponent<level_manager>();
    lm.loading = &object("loading", &root, false);
    // Fills the component's field and the test's own list in the same order, so index i means
    // level i + 1 in both.
    auto makeList = [&](const char* name, std::vector<level_manager::Obj>& field,
                        std::vector<LevelButton>& out, int count = 15) {
      auto& list = object(name, levelScreen);
      for (int i = 0; i < count; ++i) {
        auto& b = object("level" + std::to_string(i + 1), &list);
        auto& button = b.addComponent<eng::Button>();
        // Starts closed, so a button found open later was opened by the unlock pass and not by the
        // fixture.
        button.interactable = false;
        // The order of creation matters: lock, label and newest become children 0, 1 and 2. A test
        // below reads the label as child 1, and the menu checks count the children.
        auto& lock = object("lock", &b);
        object("label", &b);
        auto& newest = object("newest", &b, false);
        field.push_back(&b);
        out.push_back({&b, &button, &lock, &newest});
      }
    };
    makeList("levels", lm.levels, mode0);
    makeList("levels1", lm.levels1, mode1);
    makeList("levels2", lm.levels2, mode2, 5);
    levels = &lm;
    if (levelScreenActive) levelScreen->setActive(true);
  }

  // Indices of the open buttons, and of those showing the newest-level sign.
  static std::vector<int> open(const std::vector<LevelButton>& list) {
    std::vector<int> out;
    // A button counts as open only when it takes presses and its lock is hidden, so a button that
    // was changed halfway is not listed.
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].button->interactable && !list[i].lock->activeSelf())
        out.push_back(static_cast<int>(i));
    return out;
  }
  static std::vector<int> newest(const std::vector<LevelButton>& list) {
    std::vector<int> out;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].newest->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
};

}  // namespace

TEST(LevelButtons, FreshInstallOpensOnlyTheFirstLevelOfModeZero) {
  Menu m;
  m.build();
  EXPECT_EQ(level_manager::instance.get(), m.levels);
  // With nothing stored the progress is 0, and progress n opens indices 0 to n. That leaves just
  // the first button open, which is also the newest.
  EXPECT_EQ(m.levels->level_number, 0);
  EXPECT_EQ(Menu::open(m.mode0), std::vector<int>{0});
  EXPECT_EQ(Menu::newest(m.mode0), std::vector<int>{0});
  EXPECT_TRUE(Menu::open(m.mode1).empty());
  EXPECT_TRUE(m.logged("0"));  // get_level names the mode
}

TEST(LevelButtons, ProgressThreeInModeOneOpensFourButtonsAndMarksTheFourth) {
  Menu m;
  // The key's number is one above the mode: "levels_unlocked2" belongs to mode 1. Progress 3 opens
  // indices 0 to 3 and puts the sign on index 3.
  m.prefs().set("levels_unlocked2", 3);
  m.build();
  // The opening pass in build() ran for mode 0. Choosing the mode runs the pass again with mode
  // 1's progress.
  m.menu->ModeSelection(1);
  EXPECT_EQ(MainMenu_Manager::mode_number, 1);
  EXPECT_EQ(m.levels->level_number, 3);
  EXPECT_EQ(Menu::open(m.mode1), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Menu::newest(m.mode1), std::vector<int>{3});
  // The pass never locks: mode 0's first button stays open from the opening pass.
  EXPECT_EQ(Menu::open(m.mode0), std::vector<int>{0});
  // Child 1 is left alone.
  EXPECT_TRUE(m.mode1[2].object->child(1)->activeSelf());
}

TEST(LevelButtons, ModeTwoOpensItsOwnFiveButtonsOnly) {
  Menu m;
  m.prefs().set("levels_unlocked3", 2);
  // Progress for mode 1 is stored as well, to show that the pass for mode 2 leaves that list
  // closed.
  m.prefs().set("levels_unlocked2", 4);
  // Set before build() so that the opening pass already works on mode 2, but after the Menu is
  // constructed, since its constructor resets the class-level state.
  MainMenu_Manager::mode_number = 2;
  m.build();
  EXPECT_EQ(m.levels->level_number, 2);
  EXPECT_EQ(Menu::open(m.mode2), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Menu::newest(m.mode2), std::vector<int>{2});
  EXPECT_TRUE(Menu::open(m.mode0).empty());
  EXPECT_TRUE(Menu::open(m.mode1).empty());
  // Its last level: progress 4 opens all five.
  m.prefs().set("levels_unlocked3", 4);
  // The pass reads the stored progress afresh, so calling it directly is enough to pick up the new
  // value.
  m.levels->levelsUnlock();
  EXPECT_EQ(Menu::open(m.mode2), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(LevelButtons, ProgressBeyondTheListAbortsThePassBeforeAnyButtonChanges) {
  Menu m;
  // Progress 15 would mean opening index 15, while the list of 15 buttons ends at index 14.
  m.prefs().set("levels_unlocked1", 15);
  m.build();
  // Even the first level stays closed, so the range is checked before the first button is touched.
  EXPECT_TRUE(Menu::open(m.mode0).empty());
  EXPECT_TRUE(m.anyContains("beyond the level buttons"));
}

TEST(ModeSelection, StoresTheModeAndOpensItsVehicleScreen) {
  Menu m;
  m.build();
  m.menu->play_btn();
  EXPECT_TRUE(m.menu->mode_selection->activeSelf());
  EXPECT_FALSE(m.menu->mainmenu->activeSelf());
  // The mode number is the index into Vehicle_Selection, so mode 2 opens the third screen and
  // leaves the second closed.
  m.menu->ModeSelection(2);
  EXPECT_EQ(MainMenu_Manager::mode_number, 2);
  EXPECT_FALSE(m.menu->mode_selection->activeSelf());
  EXPECT_TRUE(m.menu->Vehicle_Selection[2]->activeSelf());
  EXPECT_FALSE(m.menu->Vehicle_Selection[1]->activeSelf());
}

TEST(ModeSelection, WithoutARegisteredLevelScreenFailsAfterOpeningTheVehicleScreen) {
  Menu m;
  // With the level screen inactive no level manager has registered itself, so the mode choice
  // finds no instance to run the unlock pass on.
  m.build(/*levelScreenActive=*/false);
  // Called by name through the world instead of directly. The failure is then looked for as a
  // console line.
  m.world.callOperation(*m.menu, "ModeSelection", eng::FieldValue::ofInt(1));
  // The vehicle screen is open in spite of the failure, which fixes the order: the screen is
  // opened first and the unlock pass comes after it.
  EXPECT_TRUE(m.menu->Vehicle_Selection[1]->activeSelf());
  EXPECT_TRUE(m.anyContains("missing reference"));
}

TEST(SelectLevel, ModeTwoUsesTheFirstLoadingScreenModeOneTheSecond) {
  struct Case {
    int mode;
    bool first;
  };
  // Modes 0 and 2 share the first loading screen and mode 1 alone uses the second. Each case
  // builds a new Menu, so no screen is left open from the case before.
  for (Case c : {Case{2, true}, Case{0, true}, Case{1, false}}) {
    Menu m;
    m.build();
    MainMenu_Manager::mode_number = c.mode;
    m.menu->selectLevel(4);
    EXPECT_EQ(MainMenu_Manager::level_Index, 4) << "mode " << c.mode;
    EXPECT_EQ(m.menu->loadingMode1->activeSelf(), c.first) << "mode " << c.mode;
    EXPECT_EQ(m.menu->loadingMode2->activeSelf(), !c.first) << "mode " << c.mode;
  }
}

TEST(FreeMode, ShowsItsLoadingScreenAndOpensTheStoredFreeDrive) {
  struct Case {
    int stored;  // "free_drive", -1: absent
    int drive;
  };
  // Stored drives from 1 to 5 are valid, tried here with 3 and 5. An absent value and the
  // neighbours 0 and 6 fall back to drive 1.
  for (Case c : {Case{-1, 1}, Case{3, 3}, Case{5, 5}, Case{0, 1}, Case{6, 1}}) {
    Menu m;
    m.build();
    if (c.stored >= 0) m.prefs().set("free_drive", c.stored);
    MainMenu_Manager::level_Index = 7;  // the last level of another mode is not a free drive
    m.menu->FreeMode();
    EXPECT_TRUE(m.menu->loadingFree->activeSelf());
    EXPECT_EQ(MainMenu_Manager::mode_number, 4);
    EXPECT_EQ(MainMenu_Manager::level_Index, c.drive) << "stored " << c.stored;
  }
}

TEST(FreeMode, DrivesTheChosenTruckOnlyWhenItIsOwned) {
  for (bool bought : {false, true}) {
    Menu m;
    m.build();
    m.prefs().set("vehicle0", 1);
    if (bought) m.prefs().set("vehicle1", 1);
    // Set after the Menu is constructed, because its constructor resets the class-level state,
    // this counter included.
    vehicles_selection1::counter = 1;  // looked at on the truck screen
    m.menu->FreeMode();
    // Truck 1 is kept only when "vehicle1" is stored. Otherwise the counter goes back to truck 0,
    // which is owned in both runs.
    EXPECT_EQ(vehicles_selection1::counter, bought ? 1 : 0);
  }
}

TEST(LevelLoad, StoresTheLevelAndShowsTheLoadingScreen) {
  Menu m;
  m.build();
  m.levels->level_load(5);
  EXPECT_EQ(level_manager::current_level, 5);
  EXPECT_TRUE(m.levels->loading->activeSelf());
}

TEST(MenuOpening, AppliesTheStoredSoundSwitch) {
  struct Case {
    int stored;  // -1: absent
    float volume;
  };
  // Only 1 or an absent value gives full volume. The value 2 silences the game just as 0 does.
  for (Case c : {Case{-1, 1.0f}, Case{1, 1.0f}, Case{0, 0.0f}, Case{2, 0.0f}}) {
    Menu m;
    // Starts from the opposite volume, so a menu that left the listener alone would fail every
    // case.
    m.services.listener.setVolume(c.volume == 1.0f ? 0.0f : 1.0f);
    if (c.stored >= 0) m.prefs().set("sound", c.stored);
    m.build();
    EXPECT_EQ(m.services.listener.volume(), c.volume) << "sound " << c.stored;
    EXPECT_EQ(m.prefs().has("sound"), c.stored >= 0);  // the menu writes nothing
  }
}

TEST(MenuLinks, OpenLinkGoesThroughTheAddressOpenerAndExitQuits) {
  Menu m;
  m.build();
  m.menu->open_link("https://example.com/game");
  EXPECT_EQ(m.services.opener.opened(), 1);
  m.menu->open_link("");  // refused by the opener, and the menu goes on
  EXPECT_EQ(m.services.opener.opened(), 1);
  EXPECT_TRUE(m.logged("open address: refused an empty address"));
  m.menu->exitYes();
  EXPECT_TRUE(m.services.application.quitRequested());
}

namespace {
// Runs the type's own check and returns the errors as "field: message", without the warnings, so
// tests can match on the field name or on the text.
std::vector<std::string> failedFields(const eng::Component& c) {
  eng::CheckReport report;
  c.type()->check(c, report);
  std::vector<std::string> out;
  for (const auto& e : report.entries())
    if (!e.warning) out.push_back(e.field + ": " + e.message);
  return out;
}
}  // namespace

TEST(MenuChecks, AuthoredMenuPassesAndShortOrBadListsAreNamed) {
  Menu m;
  m.build();
  // The untouched fixture must pass first, so that the problems found below come from the changes
  // made here.
  EXPECT_TRUE(failedFields(*m.menu).empty());
  EXPECT_TRUE(failedFields(*m.levels).empty());

  m.menu->Vehicle_Selection.resize(2);
  auto menuProblems = failedFields(*m.menu);
  ASSERT_EQ(menuProblems.size(), 1u);
  // rfind with position 0 can match only at the start, so this asks whether the message begins
  // with the field's name.
  EXPECT_EQ(menuProblems[0].rfind("Vehicle_Selection", 0), 0u);

  m.levels->levels.pop_back();  // 14 buttons
  // Removing the sign leaves that button with its lock and label, hence the 2 children in the
  // message. It is destroyed at once, as no frame runs before the check.
  m.world.destroyImmediate({m.mode1[4].newest});
  auto levelProblems = failedFields(*m.levels);
  ASSERT_EQ(levelProblems.size(), 2u);
  // The colon matters: without it a problem in "levels1" would match as well.
  EXPECT_EQ(levelProblems[0].rfind("levels:", 0), 0u);
  EXPECT_NE(levelProblems[1].find("levels1[4] has 2 children"), std::string::npos);
}
