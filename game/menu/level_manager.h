// The level selection screen of the menu scene: opens the level buttons that the current mode's
// saved progress allows. Each level button has at least three children: 0 the lock sign, 1 left
// alone, 2 the sign of the newest playable level.
#pragma once

#include <vector>

#include "engine/core/world.h"

class level_manager : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // Scene fields, in declared order.
  Obj loading;               // loading screen shown by level_load
  std::vector<Obj> levels;   // level buttons of mode 0, entry 0 is level 1
  std::vector<Obj> levels1;  // level buttons of mode 1
  int level_number = 0;      // progress value of the current mode, refreshed by levelsUnlock

  // The registered screen (the most recently activated one).
  static eng::Handle<level_manager> instance;
  // Written by level_load; nothing reads it.
  static int current_level;

  // Every button list holds at least this many buttons (the largest progress value is 14).
  static constexpr size_t kMinButtons = 15;
  static constexpr size_t kMinChildren = 3;

  void onEnable() override;
  // Opens buttons 0 to P of the current mode's list (P its progress value) and marks button P
  // as the newest; modes other than 0 and 1 change nothing. Never locks a button.
  void levelsUnlock();
  void level_load(int level);
};
