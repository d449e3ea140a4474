// Coins and the current mode's saved progress, over the preference store. Holds no state.
#pragma once

#include "engine/platform/preference_store.h"

class Data_Handler {
 public:
  static constexpr int kFreeDrives = 5;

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

  // The free drive (1 to 5) free mode opens with: the stored "free_drive", 1 when absent or out of
  // range. Free mode stores the drive it starts, and on completing one the drive after it.
  static int get_free_drive();
  static void set_free_drive(int drive);

  // The preference store of the running program (throws eng::MissingReference when there is none).
  static eng::PreferenceStore& prefs();
};
