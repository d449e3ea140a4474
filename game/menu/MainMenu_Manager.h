// The menu scene's controller: panels of the main menu and the mode choice, and the run state's
// chosen mode and level.
#pragma once

#include "engine/core/world.h"

class MainMenu_Manager : public eng::Component {
 public:
  // The chosen game mode: 0 passenger, 1 oil tanker, 2 the third truck mode, 4 free mode.
  static int mode_number;
  // The chosen level number, 1-based.
  static int level_Index;
};
