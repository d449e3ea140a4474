// The menu scene's controller: the main menu and mode panels, the run state's chosen mode and
// level, outward links and quitting. Applies the stored sound switch when the menu opens.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

class MainMenu_Manager : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // Scene fields, in declared order.
  Obj mainmenu;
  Obj mode_selection;
  std::vector<Obj> Vehicle_Selection;  // one vehicle screen per mode number (0, 1, 2)
  Obj loadingMode1;                    // loading screen for levels of modes 0 and 2
  Obj loadingMode2;                    // loading screen for levels of every other mode
  Obj loadingFree;                     // loading screen of free mode

  // The chosen game mode: 0 passenger, 1 oil tanker, 2 the third truck mode, 4 free mode.
  static int mode_number;
  // The chosen level number, 1-based.
  static int level_Index;

  static constexpr int kFreeMode = 4;

  void onEnable() override;

  void play_btn();
  // Chooses the mode, opens its vehicle screen and refreshes the level buttons for it.
  void ModeSelection(int mode);
  // Chooses the level (1-based) and shows the mode's loading screen.
  void selectLevel(int index);
  // Chooses free mode and shows its loading screen. Free mode opens with the drive it was left on
  // (the one after, once that was completed; drive 1 on a fresh install), in the truck last
  // chosen on the truck screen when that one is owned, else the first truck.
  void FreeMode();
  // Hands the address to the platform's address opener.
  void open_link(const std::string& link_);
  void exitYes();

  // Listener volume for the stored sound switch: on when absent or 1, off otherwise.
  static void applySoundSetting();
};
