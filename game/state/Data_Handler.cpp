/*
 * Picks the progress key from MainMenu_Manager::mode_number on each call, so a change of mode
 * redirects both set_level and get_level at once.
 */
#include "game/state/Data_Handler.h"

#include <limits>

#include "engine/core/world.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/state/PrefKeys.h"

namespace {
// The progress key of a mode, or nullptr for a mode that stores no progress.
const char* progressKey(int mode) {
  switch (mode) {
    case 0:
      return PrefKeys::levels_unlocked1;
    case 1:
      return PrefKeys::levels_unlocked2;
    case 2:
      return PrefKeys::levels_unlocked3;
    default:
      return nullptr;
  }
}
}  // namespace

eng::PreferenceStore& Data_Handler::prefs() {
  auto* store = eng::world().service<eng::PreferenceStore>();
  if (!store) throw eng::MissingReference("missing reference: no preference store");
  return *store;
}

void Data_Handler::set_coins(int coins) {
  prefs().set(PrefKeys::coins, coins);
}

int Data_Handler::get_coins() {
  return prefs().get(PrefKeys::coins, 0);
}

void Data_Handler::add_coins(int amount) {
  // The sum is formed in 64 bits because clamping after an int addition would come too late:
  // 2147483647 + 1 gives 2147483648 here and is cut back to 2147483647.
  long long sum = static_cast<long long>(get_coins()) + amount;
  sum = std::min<long long>(sum, std::numeric_limits<int>::max());
  sum = std::max<long long>(sum, std::numeric_limits<int>::min());
  set_coins(static_cast<int>(sum));
}

void Data_Handler::set_level(int level) {
  if (const char* key = progressKey(MainMenu_Manager::mode_number)) prefs().set(key, level);
}

int Data_Handler::get_level() {
  const int mode = MainMenu_Manager::mode_number;
  if (const char* key = progressKey(mode)) {
    eng::world().console().log(std::to_string(mode));
    return prefs().get(key, 0);
  }
  // Other modes read a key that set_level does not write.
  return prefs().get(PrefKeys::levels_unlocked, 0);
}

int Data_Handler::get_free_drive() {
  const int drive = prefs().get(PrefKeys::free_drive, 1);
  // The range is enforced on reading, since set_free_drive stores unchecked. The drive after the
  // fifth is stored as 6 and reads back as 1, which starts the round again.
  return drive >= 1 && drive <= kFreeDrives ? drive : 1;
}

void Data_Handler::set_free_drive(int drive) {
  prefs().set(PrefKeys::free_drive, drive);
}
