/*
 * Turns the stored progress of the current mode into open level buttons.
 * MainMenu_Manager::mode_number picks the list, and every button up to the progress value is made
 * usable and cleared of its signs before the last one gets the newest sign. onEnable registers the
 * screen in instance, through which MainMenu_Manager runs levelsUnlock again after a change of
 * mode. level_load then notes the chosen level and shows the loading screen.
 */
#include "game/menu/level_manager.h"

#include <stdexcept>
#include <string>

#include "engine/ui/button.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"

eng::Handle<level_manager> level_manager::instance;
int level_manager::current_level = 0;

namespace {
constexpr size_t kLockSign = 0;
constexpr size_t kNewestSign = 2;

// The index is a position among the button's children, so reordering them in the scene changes
// which object is switched.
eng::GameObject& sign(eng::GameObject& button, size_t index) {
  eng::GameObject* child = button.child(index);
  if (!child)
    throw std::out_of_range("level button " + button.path() + " has no child " +
                            std::to_string(index));
  return *child;
}
}  // namespace

void level_manager::onEnable() {
  instance = this;
  // The screen reads the progress value on its own first; the unlock pass reads it again, so a
  // mode with a progress key logs its mode number twice.
  level_number = Data_Handler::get_level();
  levelsUnlock();
}

void level_manager::levelsUnlock() {
  level_number = Data_Handler::get_level();
  // A mode without a list returns early, leaving the stored newest level at its previous value.
  std::vector<Obj>* list = nullptr;
  if (MainMenu_Manager::mode_number == 0)
    list = &levels;
  else if (MainMenu_Manager::mode_number == 1)
    list = &levels1;
  else if (MainMenu_Manager::mode_number == 2 && !levels2.empty())  // a scene may offer none
    list = &levels2;
  else
    return;
  // A stored progress value outside the list aborts the pass before any button changes.
  if (level_number < 0 || static_cast<size_t>(level_number) >= list->size())
    throw std::out_of_range("progress value " + std::to_string(level_number) +
                            " is beyond the level buttons");
  // The progress value is an index from 0: a value of 3 opens buttons 0 to 3, which are levels 1
  // to 4, and stores 4 below.
  const auto last = static_cast<size_t>(level_number);
  // Buttons past `last` are not touched, so their locked look has to come from the scene.
  for (size_t i = 0; i <= last; ++i) {
    eng::GameObject& button = list->at(i).deref();
    if (auto* b = button.getComponent<eng::Button>()) b->setInteractable(true);
    sign(button, kLockSign).setActive(false);
    // An earlier pass with less progress may have left the newest sign on one of these buttons, so
    // it is cleared on all of them.
    sign(button, kNewestSign).setActive(false);
  }
  // This must follow the loop, which has just hidden the sign on this button too.
  sign(list->at(last).deref(), kNewestSign).setActive(true);
  // The newest playable level, for the level list's scroll bar (ScrollChecker) to open at.
  Data_Handler::prefs().set(PrefKeys::levels, level_number + 1);
}

void level_manager::level_load(int level) {
  current_level = level;
  loading->setActive(true);
}

namespace {
void checkButtons(const std::vector<level_manager::Obj>& list, const char* field,
                  eng::CheckReport& r, size_t least = level_manager::kMinButtons,
                  const char* why = "the largest progress value is 14") {
  // A list that is too short is reported, and its entries are still examined, so one check shows
  // all the problems.
  r.atLeast(field, list.size(), least, why);
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = std::string(field) + "[" + std::to_string(i) + "]";
    if (!list[i]) {
      r.fail(field, at + " is not set");
      // The tests below dereference the entry, so an unset one is skipped.
      continue;
    }
    if (!list[i]->getComponent<eng::Button>()) r.fail(field, at + " has no Button");
    if (list[i]->childCount() < level_manager::kMinChildren)
      r.fail(field, at + " has " + std::to_string(list[i]->childCount()) +
                        " children; a level button needs 3 (lock sign, -, newest sign)");
  }
}
}  // namespace

ENG_COMPONENT(level_manager) {
  t.field("loading", &level_manager::loading);
  t.field("levels", &level_manager::levels);
  t.field("levels1", &level_manager::levels1);
  t.field("level_number", &level_manager::level_number);
  t.field("levels2", &level_manager::levels2);
  t.op("levelsUnlock", &level_manager::levelsUnlock);
  t.op("level_load", &level_manager::level_load);
  t.staticField("instance", &level_manager::instance);
  t.staticField("current_level", &level_manager::current_level);
  t.check([](const level_manager& c, eng::CheckReport& r) {
    r.require("loading", static_cast<bool>(c.loading));
    checkButtons(c.levels, "levels", r);
    checkButtons(c.levels1, "levels1", r);
    checkButtons(c.levels2, "levels2", r, level_manager::kMinButtons2,
                 "the largest progress value of mode 2 is 4");
  });
}
