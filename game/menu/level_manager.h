// The level selection screen of the menu scene: opens the level buttons that the current mode's
// saved progress allows (modes 0, 1 and 2; each has its own list). Each level button has at least
// three children: 0 the lock sign, 1 left alone, 2 the sign of the newest playable level.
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
  std::vector<Obj> levels2;  // level buttons of mode 2 (its five levels)

  // The registered screen (the most recently activated one).
  static eng::Handle<level_manager> instance;
  // Written by level_load; nothing reads it.
  static int current_level;

  // Modes 0 and 1 hold at least this many buttons (the largest progress value is 14), mode 2 at
  // least kMinButtons2 (its largest is 4).
  static constexpr size_t kMinButtons = 15;
  static constexpr size_t kMinButtons2 = 5;
  static constexpr size_t kMinChildren = 3;

  void onEnable() override;
  // Opens buttons 0 to P of the current mode's list (P its progress value) and marks button P
  // as the newest, and stores P + 1 under "levels" (where the level list's scroll bar opens);
  // modes other than 0, 1 and 2 change nothing. Never locks a button.
  void levelsUnlock();
  void level_load(int level);
};
