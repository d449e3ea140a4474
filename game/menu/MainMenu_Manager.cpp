/*
 * Leads the player from the main menu to a loading screen by switching panels, and leaves the
 * choice in the statics mode_number and level_Index. The usual path is play_btn, ModeSelection and
 * then selectLevel, which picks its loading screen by the mode set before it. FreeMode bypasses
 * that path and so sets both statics itself. Engine services are fetched through one helper that
 * throws when a service is absent.
 */
#include "game/menu/MainMenu_Manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/platform/address_opener.h"
#include "engine/platform/application.h"
#include "game/menu/level_manager.h"
#include "game/menu/vehicles_selection.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"
#include "game/state/SoundVolumes.h"

int MainMenu_Manager::mode_number = 0;
int MainMenu_Manager::level_Index = 0;

namespace {
template <class S>
S& service(const char* what) {
  // Throwing here lets callers use the result without a null test; `what` serves only the message.
  auto* s = eng::world().service<S>();
  if (!s) throw eng::MissingReference(std::string("missing reference: no ") + what);
  return *s;
}
}  // namespace

void MainMenu_Manager::applySoundSetting() {
  auto& prefs = Data_Handler::prefs();
  // A missing key counts as on, while any stored value other than 1 mutes the listener.
  const bool on = !prefs.has(PrefKeys::sound) || prefs.get(PrefKeys::sound) == 1;
  service<eng::AudioListener>("audio listener").setVolume(on ? 1.0f : 0.0f);
  SoundVolumes::apply();
}

void MainMenu_Manager::onEnable() {
  applySoundSetting();
  // The music and the other sounds start on: an AudioController mutes whatever has no switch
  // stored, and the settings panel is where the player turns them off.
  auto& prefs = Data_Handler::prefs();
  // Only absent keys are written, so a switch the player has turned off stays off when the menu
  // opens again.
  if (!prefs.has(PrefKeys::IsMusicAuio)) prefs.set(PrefKeys::IsMusicAuio, 1);
  if (!prefs.has(PrefKeys::IsSoundAuio)) prefs.set(PrefKeys::IsSoundAuio, 1);
}

void MainMenu_Manager::play_btn() {
  mode_selection->setActive(true);
  mainmenu->setActive(false);
}

void MainMenu_Manager::ModeSelection(int mode) {
  // The mode must be set before levelsUnlock runs below, because that call picks its button list
  // by mode_number.
  mode_number = mode;
  mode_selection->setActive(false);
  // at() throws for a mode with no entry instead of reading past the list.
  Vehicle_Selection.at(static_cast<size_t>(mode))->setActive(true);
  // The instance is registered in level_manager::onEnable, so that screen must have been enabled
  // before this call.
  level_manager::instance->levelsUnlock();
}

void MainMenu_Manager::selectLevel(int index) {
  // Modes 0 and 2 share a loading screen. The index is stored as given, with no range check here.
  if (mode_number == 0 || mode_number == 2)
    loadingMode1->setActive(true);
  else
    loadingMode2->setActive(true);
  level_Index = index;
}

void MainMenu_Manager::FreeMode() {
  loadingFree->setActive(true);
  mode_number = kFreeMode;
  level_Index = Data_Handler::get_free_drive();
  // Free mode skips the truck screen: a truck that was only looked at there is not driven.
  if (!VehicleScreen::owned(vehicles_selection1::counter)) vehicles_selection1::counter = 0;
}

void MainMenu_Manager::open_link(const std::string& link_) {
  service<eng::AddressOpener>("address opener").open(link_);
}

void MainMenu_Manager::exitYes() {
  service<eng::Application>("application").quit();
}

ENG_COMPONENT(MainMenu_Manager) {
  t.field("mainmenu", &MainMenu_Manager::mainmenu);
  t.field("mode_selection", &MainMenu_Manager::mode_selection);
  t.field("Vehicle_Selection", &MainMenu_Manager::Vehicle_Selection);
  t.field("loadingMode1", &MainMenu_Manager::loadingMode1);
  t.field("loadingMode2", &MainMenu_Manager::loadingMode2);
  t.field("loadingFree", &MainMenu_Manager::loadingFree);
  t.op("play_btn", &MainMenu_Manager::play_btn);
  t.op("ModeSelection", &MainMenu_Manager::ModeSelection);
  t.op("selectLevel", &MainMenu_Manager::selectLevel);
  t.op("FreeMode", &MainMenu_Manager::FreeMode);
  t.op("open_link", &MainMenu_Manager::open_link);
  t.op("exitYes", &MainMenu_Manager::exitYes);
  t.staticField("mode_number", &MainMenu_Manager::mode_number);
  t.staticField("level_Index", &MainMenu_Manager::level_Index);
  // The panels are dereferenced without a test in the operations above, so an unset one is
  // reported by this check.
  t.check([](const MainMenu_Manager& c, eng::CheckReport& r) {
    r.require("mainmenu", static_cast<bool>(c.mainmenu));
    r.require("mode_selection", static_cast<bool>(c.mode_selection));
    r.require("loadingMode1", static_cast<bool>(c.loadingMode1));
    r.require("loadingMode2", static_cast<bool>(c.loadingMode2));
    r.require("loadingFree", static_cast<bool>(c.loadingFree));
    // ModeSelection opens the entry at the mode number for modes 0, 1 and 2.
    if (r.atLeast("Vehicle_Selection", c.Vehicle_Selection.size(), 3,
                  "one vehicle screen per mode 0, 1 and 2"))
      for (size_t i = 0; i < 3; ++i)
        if (!c.Vehicle_Selection[i])
          r.fail("Vehicle_Selection",
                 "entry " + std::to_string(i) + " (mode " + std::to_string(i) + ") is not set");
  });
}
