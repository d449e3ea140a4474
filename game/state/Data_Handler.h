// Coins and the current mode's saved progress, over the preference store. Holds no state.
#pragma once

#include "engine/platform/preference_store.h"

class Data_Handler {
 public:
  // Stores `coins` under "coins", unchecked.
  static void set_coins(int coins);
  // The stored "coins" value, 0 when absent.
  static int get_coins();
  // Adds to the stored balance, saturating at the largest 32-bit value instead of wrapping into a
  // negative balance (and at the smallest for a negative amount).
  static void add_coins(int amount);
  // Stores `level` under the progress key of the current mode (modes 0, 1, 2; nothing otherwise).
  static void set_level(int level);
  // The progress value of the current mode; modes 0, 1 and 2 first write the mode number to the
  // console.
  static int get_level();

  // The preference store of the running program (throws eng::MissingReference when there is none).
  static eng::PreferenceStore& prefs();
};
