/*
 * Starts a level when the component is enabled: the menu's static mode and level number decide
 * which content object is switched on, which vehicle goes to which start point and which overlays
 * show. Mode 0 has its own lists, the cargo and free modes may have theirs, and the remaining
 * cases share the levelsOil lists. Level 1 on the shared lists begins with an opening instead of a
 * vehicle, and gotoTruck and gotoTrailer are the ways from there into driving. Failing or
 * completing a level shows a panel and slows time almost to a stop, so the handlers that leave the
 * level set the time scale back to 1.
 */
#include "game/level/GameManager.h"

#include "engine/audio/audio_listener.h"
#include "engine/world/city_world.h"
#include "game/analytics/CustomAnalytics.h"
#include "game/level/LevelRoute.h"
#include "game/level/TimeController.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/menu/vehicles_selection.h"
#include "game/state/Data_Handler.h"
#include "game/state/SoundVolumes.h"
#include "packages/vehicle/follow_camera.h"

eng::Handle<GameManager> GameManager::instance;
int GameManager::level_index = 0;
std::string GameManager::failReason;

namespace {
// One real second moves the ended level on by a hundredth of a second: the scene looks frozen
// behind the panel, yet time still advances.
constexpr float kEndedTimeScale = 0.01f;

// Does nothing when the world has no audio listener service.
void setListenerVolume(float v) {
  if (auto* l = eng::world().service<eng::AudioListener>()) l->setVolume(v);
}
}  // namespace

// Mode 0, level 3 gives "0_Level_3", so the start event reads "level_Started_Mode_0_Level_3". It
// reads the menu's level number, so an event has to be logged before next_level raises it.
std::string GameManager::eventTail() {
  return std::to_string(MainMenu_Manager::mode_number) + "_Level_" +
         std::to_string(MainMenu_Manager::level_Index);
}

void GameManager::place(eng::GameObject& vehicle, const eng::GameObject& start) {
  vehicle.setPositionAndRotation(start.position(), start.rotation());
}

// An empty list counts as no list, which is what sends the callers back to levelsOil. The pointer
// refers to this component's own member, so it must not be kept while the list is changed.
const std::vector<GameManager::Obj>* GameManager::ownLevels() const {
  const std::vector<Obj>* own = nullptr;
  if (MainMenu_Manager::mode_number == 2) own = &levelsCargo;
  if (MainMenu_Manager::mode_number == MainMenu_Manager::kFreeMode) own = &levelsFree;
  return own && !own->empty() ? own : nullptr;
}

// Decided by the content list, not by the start list, so content and start points come from the
// same route set. A start list that is too short therefore throws in taxi_Spawn instead of mixing
// in a tanker start.
const std::vector<GameManager::Obj>* GameManager::ownStarts() const {
  if (!ownLevels()) return nullptr;
  return MainMenu_Manager::mode_number == 2 ? &position_Taxi_Cargo : &position_Taxi_Free;
}

// Call it after place: the camera snaps to wherever the vehicle stands at that moment. Without a
// camera rig, or a FollowCamera on it, the vehicle is still activated.
void GameManager::drive(eng::GameObject& driven) {
  driven.setActive(true);
  // The driving camera chases whichever vehicle the player has been handed.
  auto* rig = rcc_cam.get();
  if (auto* follow = rig ? rig->getComponent<vehicle::FollowCamera>() : nullptr) {
    follow->setTarget(&driven);
    // Jumps straight to the new target; otherwise the view could sweep across the city from the
    // previous one.
    follow->snap();
  }
}

void GameManager::onEnable() {
  instance = this;
  // The reason is static and outlives the level, and failWith keeps the first one it gets, so a
  // leftover would hide the new level's reason.
  failReason.clear();
  // The previous level may have ended at the slow time scale.
  world().setTimeScale(1);
  SoundVolumes::apply();  // the volumes set in the menu, also when the level opens directly
  // Has to be set before the two spawn calls, which both index their lists with it. Level 1
  // becomes index 0.
  level_index = MainMenu_Manager::level_Index - 1;
  level_spawn();
  taxi_Spawn();
  levelText->text = std::to_string(MainMenu_Manager::level_Index);
  const int mode = MainMenu_Manager::mode_number;
  // Free mode has no countdown; LevelStars takes the hidden timer as the sign of an untimed level.
  // The drive is stored at its start, so leaving halfway keeps the player's place.
  if (mode == 4) {
    timer->setActive(false);
    Data_Handler::set_free_drive(MainMenu_Manager::level_Index);
  }
  // Mode 1 begins with both overlays off at any level number, not just at level 1. It comes after
  // taxi_Spawn, and gotoTruck or gotoTrailer switches them on again.
  if (mode == 1) {
    gameplayCanvas->setActive(false);
    rccCanvas->setActive(false);
  }
  CustomAnalytics::logDesignEvent("level_Started_Mode_" + eventTail());
}

// Switches the whole list off before one entry goes on, so it doesn't matter which level objects
// the scene was saved with. The at() calls throw when the level number lies outside the list.
void GameManager::level_spawn() {
  if (MainMenu_Manager::mode_number == 0) {
    for (auto& l : levels) l->setActive(false);
    levels.at(level_index)->setActive(true);
    return;
  }
  if (const auto* own = ownLevels()) {
    // The shared levels are in the same scene, so they go off too, or one could stay active beside
    // the mode's own route.
    for (auto& l : levelsOil) l->setActive(false);
    for (auto& l : *own) l->setActive(false);
    own->at(level_index)->setActive(true);
    return;
  }
  if (MainMenu_Manager::level_Index == 1) return;  // the level-1 opening owns the content
  for (auto& l : levelsOil) l->setActive(false);
  levelsOil.at(level_index)->setActive(true);
}

// Must follow the same branches as level_spawn, so that the vehicle stands at the start that
// belongs to the content switched on there. The lists are indexed by the vehicle chosen in the
// menu and by level_index, both checked by at().
void GameManager::taxi_Spawn() {
  if (MainMenu_Manager::mode_number == 0) {
    for (auto& v : My_Taxi) v->setActive(false);
    eng::GameObject& vehicle = *My_Taxi.at(vehicles_selection::counter);
    place(vehicle, *position_Taxi.at(level_index));
    drive(vehicle);
    return;
  }
  const auto* starts = ownStarts();
  // A null starts means the shared levels, the only ones with an opening. With own starts, level 1
  // goes on below like any other level.
  if (MainMenu_Manager::level_Index == 1 && !starts) {
    firstLevelCut->setActive(true);
    // No vehicle has been handed over yet, so the driving camera stays off during the opening.
    rcc_cam->setActive(false);
    // In every truck mode, not only the tankers': no pause over the opening, and the countdown
    // (on the gameplay overlay) holds until gotoTruck shows the overlay again.
    gameplayCanvas->setActive(false);
    rccCanvas->setActive(false);
    return;
  }
  for (auto& v : My_Taxi_Oil) v->setActive(false);
  eng::GameObject& vehicle = *My_Taxi_Oil.at(vehicles_selection1::counter);
  // Cargo level 2 with own routes uses position_Taxi_Cargo[1]; without them it uses
  // position_Taxi_Oil[1].
  place(vehicle, *(starts ? *starts : position_Taxi_Oil).at(level_index));
  drive(vehicle);
}

// Needs a running level, since it goes through instance. The reason is stored before the panel
// opens, because FailReason reads it as soon as it is enabled. A second call keeps the first
// reason but still runs level_fail again.
void GameManager::failWith(const std::string& reason) {
  if (failReason.empty()) failReason = reason;
  instance->level_fail();
}

void GameManager::level_fail() {
  log("level fail");
  fail_panel->setActive(true);
  world().setTimeScale(kEndedTimeScale);
  CustomAnalytics::logDesignEvent("level_Failed_Mode_" + eventTail());
}

void GameManager::level_completed() {
  log("show win panel");
  {
    // Progress, the level reward (paid by the success panel) and the flat coins are one save.
    eng::PreferenceStore::Batch save(&Data_Handler::prefs());
    const int n = MainMenu_Manager::level_Index;
    const int p = Data_Handler::get_level();
    // Progress goes up by one step, and only for a level beyond it: finishing level 3 with
    // progress 2 gives 3, and replaying level 3 then changes nothing. The mode's last level never
    // raises it, as 15 <= 14 is false in mode 0.
    if (n <= levelCap(MainMenu_Manager::mode_number) - 1 && n > p) Data_Handler::set_level(p + 1);
    // Free mode opens next time with the drive after this one, the first again after the last.
    if (MainMenu_Manager::mode_number == MainMenu_Manager::kFreeMode)
      Data_Handler::set_free_drive(n % levelCap(MainMenu_Manager::kFreeMode) + 1);
    // Opened while the batch is still alive, so that what the panel stores joins the same save.
    // Moving it below the block would split the save.
    success_panel->setActive(true);
    Data_Handler::add_coins(kCompletionCoins);
  }
  world().setTimeScale(kEndedTimeScale);
  CustomAnalytics::logDesignEvent("level_Completed_Mode_" + eventTail());
}

void GameManager::next_level() {
  log("next");
  world().setTimeScale(1);
  // Level 14 of mode 0 goes on to 15, and 15 stays 15, so the last level is played again. The
  // number changes before the loading object is activated, and level_index follows at the next
  // onEnable.
  if (MainMenu_Manager::level_Index <= levelCap(MainMenu_Manager::mode_number) - 1)
    ++MainMenu_Manager::level_Index;
  next_loading->setActive(true);
}

void GameManager::restart_level() {
  // The pause flag is static and would otherwise carry over into the restarted level.
  TimeController::isGamePaused = false;
  world().setTimeScale(1);
  restart_loading->setActive(true);
}

void GameManager::home_() {
  TimeController::isGamePaused = false;
  setListenerVolume(1);
  world().setTimeScale(1);
  home_loading->setActive(true);
}

// Clears the pause flag and brings back sound, time, camera and driving controls before the pause
// panel closes.
void GameManager::resume_() {
  TimeController::isGamePaused = false;
  setListenerVolume(1);
  world().setTimeScale(1);
  rcc_cam->setActive(true);
  rcc_canvas_->setActive(true);
  pause_panel->setActive(false);
}

// Leaves the opening for level 1 in truck_Single, not in the truck chosen in the menu. Index 0 is
// fixed because the opening belongs to level 1, and level_spawn returned without activating any
// content, so that happens here.
void GameManager::gotoTruck() {
  rcc_cam->setActive(true);
  place(*truck_Single, *position_Taxi_Oil.at(0));
  drive(*truck_Single);
  for (auto& l : levelsOil) l->setActive(false);
  levelsOil.at(0)->setActive(true);
  gameplayCanvas->setActive(true);
  rccCanvas->setActive(true);
}

// Hands over the chosen truck at the level's own start. Unlike gotoTruck it leaves all of
// levelsOil switched off.
void GameManager::gotoTrailer() {
  rcc_cam->setActive(true);
  eng::GameObject& truck = *My_Taxi_Oil.at(vehicles_selection1::counter);
  place(truck, *position_Taxi_Oil.at(level_index));
  drive(truck);
  for (auto& l : levelsOil) l->setActive(false);
  gameplayCanvas->setActive(true);
  rccCanvas->setActive(true);
}

// The strings are the names by which fields and operations are registered, so renaming a member
// must leave its string alone. The check makes sure that the lists are long enough for the at()
// calls above and that the main handles are set.
ENG_COMPONENT(GameManager) {
  t.field("ParkingImage", &GameManager::ParkingImage);
  t.field("rcc_cam", &GameManager::rcc_cam);
  t.field("thumbsup_", &GameManager::thumbsup_);
  t.field("heart_", &GameManager::heart_);
  t.field("success_panel", &GameManager::success_panel);
  t.field("fail_panel", &GameManager::fail_panel);
  t.field("restart_loading", &GameManager::restart_loading);
  t.field("home_loading", &GameManager::home_loading);
  t.field("rcc_canvas_", &GameManager::rcc_canvas_);
  t.field("pause_panel", &GameManager::pause_panel);
  t.field("next_loading", &GameManager::next_loading);
  t.field("levels", &GameManager::levels);
  t.field("levelsOil", &GameManager::levelsOil);
  t.field("confetti_part", &GameManager::confetti_part);
  t.field("My_Taxi", &GameManager::My_Taxi);
  t.field("My_Taxi_Oil", &GameManager::My_Taxi_Oil);
  t.field("truck_Single", &GameManager::truck_Single);
  t.field("position_Taxi", &GameManager::position_Taxi);
  t.field("position_Taxi_Oil", &GameManager::position_Taxi_Oil);
  t.field("levelText", &GameManager::levelText);
  t.field("timer", &GameManager::timer);
  t.field("gameplayCanvas", &GameManager::gameplayCanvas);
  t.field("rccCanvas", &GameManager::rccCanvas);
  t.field("firstLevelCut", &GameManager::firstLevelCut);
  t.field("levelsCargo", &GameManager::levelsCargo);
  t.field("position_Taxi_Cargo", &GameManager::position_Taxi_Cargo);
  t.field("levelsFree", &GameManager::levelsFree);
  t.field("position_Taxi_Free", &GameManager::position_Taxi_Free);
  t.staticField("instance", &GameManager::instance);
  t.staticField("level_index", &GameManager::level_index);
  t.op("level_spawn", &GameManager::level_spawn);
  t.op("taxi_Spawn", &GameManager::taxi_Spawn);
  t.op("level_fail", &GameManager::level_fail);
  t.op("level_completed", &GameManager::level_completed);
  t.op("restart_level", &GameManager::restart_level);
  t.op("home_", &GameManager::home_);
  t.op("resume_", &GameManager::resume_);
  t.op("next_level", &GameManager::next_level);
  t.op("gotoTruck", &GameManager::gotoTruck);
  t.op("gotoTrailer", &GameManager::gotoTrailer);
  t.check([](const GameManager& g, eng::CheckReport& r) {
    const size_t passengerLevels = GameManager::levelCap(0);
    // Mode 1 stands for the shared lists because its cap of 15 is the largest among the modes that
    // use them; the others stop at 5.
    const size_t otherLevels = GameManager::levelCap(1);
    r.atLeast("levels", g.levels.size(), passengerLevels, "one per passenger-mode level");
    r.atLeast("position_Taxi", g.position_Taxi.size(), passengerLevels,
              "one start point per passenger-mode level");
    r.atLeast("levelsOil", g.levelsOil.size(), otherLevels,
              "one per level of the largest other mode");
    r.atLeast("position_Taxi_Oil", g.position_Taxi_Oil.size(), otherLevels,
              "one start point per level of the largest other mode");
    // Own routes, where a scene gives them: one per level of the mode, each with a start point.
    auto ownRoutes = [&](const char* name, const std::vector<GameManager::Obj>& content,
                         const char* startsName, const std::vector<GameManager::Obj>& starts,
                         int mode) {
      // An empty list is valid: the mode then plays levelsOil. Once filled, it needs at least 5
      // entries and no fewer start points than entries.
      if (content.empty()) return;
      const auto count = static_cast<size_t>(GameManager::levelCap(mode));
      r.atLeast(name, content.size(), count, "one per level of the mode");
      r.atLeast(startsName, starts.size(), content.size(), "one start point per level");
    };
    ownRoutes("levelsCargo", g.levelsCargo, "position_Taxi_Cargo", g.position_Taxi_Cargo, 2);
    ownRoutes("levelsFree", g.levelsFree, "position_Taxi_Free", g.position_Taxi_Free,
              MainMenu_Manager::kFreeMode);
    // No start point stands inside a building or prop of the city its level drives in.
    auto startsClear = [&](const char* startsName, const std::vector<GameManager::Obj>& levels,
                           const std::vector<GameManager::Obj>& starts) {
      for (size_t i = 0; i < starts.size(); ++i) {
        const eng::GameObject* s = starts[i].get();
        if (!s) continue;
        const eng::Vec3 at = s->position();
        const eng::GameObject* level = i < levels.size() ? levels[i].get() : nullptr;
        // A start without a matching level object is looked up from its own object, with its
        // position deciding between the cities.
        const eng::CityWorld* city = LevelRoute::cityOf(level ? *level : *s, &at);
        if (!city) continue;
        if (const std::string p = LevelRoute::solidProblem(*city, at); !p.empty())
          r.fail(startsName, "start " + std::to_string(i + 1) + " (" + s->path() + ") stands " + p);
      }
    };
    startsClear("position_Taxi", g.levels, g.position_Taxi);
    startsClear("position_Taxi_Oil", g.levelsOil, g.position_Taxi_Oil);
    startsClear("position_Taxi_Cargo", g.levelsCargo, g.position_Taxi_Cargo);
    startsClear("position_Taxi_Free", g.levelsFree, g.position_Taxi_Free);
    // Only a lower bound: the vehicle index comes from the menu's selection, which this check
    // doesn't consult.
    r.atLeast("My_Taxi", g.My_Taxi.size(), 1, "one per bus screen position");
    r.atLeast("My_Taxi_Oil", g.My_Taxi_Oil.size(), 1, "one per truck screen position");
    auto required = [&](const char* name, bool set) { r.require(name, set); };
    required("fail_panel", bool(g.fail_panel));
    required("success_panel", bool(g.success_panel));
    required("restart_loading", bool(g.restart_loading));
    required("home_loading", bool(g.home_loading));
    required("next_loading", bool(g.next_loading));
    required("levelText", bool(g.levelText));
    required("timer", bool(g.timer));
    required("gameplayCanvas", bool(g.gameplayCanvas));
    required("rccCanvas", bool(g.rccCanvas));
    required("firstLevelCut", bool(g.firstLevelCut));
    required("truck_Single", bool(g.truck_Single));
    required("rcc_cam", bool(g.rcc_cam));
  });
}
