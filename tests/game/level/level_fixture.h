// A small level built in code: a GameManager wired to short lists (three levels per mode, three
// buses, two trucks), a timer, panels and canvases, over a memory-only preference store and
// analytics service. The objects start inactive, as a scene file's do; start() activates them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/text.h"
#include "game/level/GameManager.h"
#include "game/level/TimeController.h"
#include "packages/analytics/analytics_service.h"

namespace test {

// The stores are constructed from w, so w has to stay the first member. Use it in this order:
// construct, adjust preferences or add content, call start(), then frames(). Tests of a single
// GameManager method may skip start() and set the menu's static values themselves.
struct LevelFixture {
  eng::World w;
  eng::PreferenceStore prefs{w.console(), ""};
  analytics::AnalyticsService analytics{w, ""};
  eng::GameObject* root = nullptr;
  GameManager* gm = nullptr;
  TimeController* timer = nullptr;
  eng::Text* levelText = nullptr;
  eng::Text* timerText = nullptr;

  explicit LevelFixture(std::vector<float> limits = {75, 80, 85}) {
    // Mode, level, chosen vehicles and the pause flag are static and outlive a fixture. Resetting
    // them before anything is created keeps one test's choices out of the next.
    eng::TypeRegistry::global().resetStatics();
    w.setService(&prefs);
    w.setService<analytics::AnalyticsService>(&analytics);
    root = &w.createObject("Level");
    // With the root off, objects marked active below are still not active in the scene, so no
    // component wakes before all references are set.
    root->setActive(false);
    auto obj = [&](const std::string& name, bool active = true) {
      auto& o = w.createObject(name, root);
      o.setActive(active);
      return eng::Handle<eng::GameObject>(&o);
    };
    auto& gmObj = w.createObject("GM", root);
    gm = &gmObj.addComponent<GameManager>();
    auto& timerObj = w.createObject("timer", root);
    timer = &timerObj.addComponent<TimeController>();
    timerText = &timerObj.addComponent<eng::Text>();
    timer->timeTM = timerText;
    // Limits in seconds, one per level. The countdown runs in this list itself, so a test reads
    // the time left from its entry.
    timer->timeToCompleteLevel = std::move(limits);
    gm->timer = &timerObj;
    auto& textObj = w.createObject("levelText", root);
    levelText = &textObj.addComponent<eng::Text>();
    gm->levelText = levelText;
    gm->rcc_cam = obj("rcc_cam");
    gm->thumbsup_ = obj("thumbsup", false);
    gm->heart_ = obj("heart", false);
    gm->success_panel = obj("success_panel", false);
    gm->fail_panel = obj("fail_panel", false);
    gm->restart_loading = obj("restart_loading", false);
    gm->home_loading = obj("home_loading", false);
    gm->rcc_canvas_ = obj("rcc_canvas");
    gm->pause_panel = obj("pause_panel", false);
    gm->next_loading = obj("next_loading", false);
    gm->confetti_part = obj("confetti", false);
    gm->truck_Single = obj("truck_Single", false);
    gm->gameplayCanvas = obj("gameplayCanvas");
    gm->rccCanvas = obj("rccCanvas");
    gm->firstLevelCut = obj("firstLevelCut", false);
    // Each start gets its own place, so a vehicle put at the wrong one is noticed. For i = 2 the
    // bus start is (20, 0, 5) turned by 60 degrees and the oil start (-20, 0, -5) turned by 92.
    for (int i = 0; i < 3; ++i) {
      gm->levels.push_back(obj("level" + std::to_string(i)));
      gm->levelsOil.push_back(obj("levelOil" + std::to_string(i)));
      gm->My_Taxi.push_back(obj("bus" + std::to_string(i)));
      auto p = obj("start" + std::to_string(i));
      p->setPosition({10.0f * i, 0, 5});
      p->setEulerAngles({0, 30.0f * i, 0});
      gm->position_Taxi.push_back(p);
      auto q = obj("startOil" + std::to_string(i));
      q->setPosition({-10.0f * i, 0, -5});
      q->setEulerAngles({0, 90.0f + i, 0});
      gm->position_Taxi_Oil.push_back(q);
    }
    // Two trucks against three levels: a mix-up of truck and level index shows in the results.
    for (int i = 0; i < 2; ++i) gm->My_Taxi_Oil.push_back(obj("truck" + std::to_string(i)));
  }

  // Opens the level as the loaded scene does, and runs one frame.
  void start(int mode, int level, int bus = 0, int truck = 0) {
    // Set before the activation below, because the controller picks its content, vehicle and start
    // from these values as it wakes. Level counts from 1, bus and truck from 0.
    MainMenu_Manager::mode_number = mode;
    MainMenu_Manager::level_Index = level;
    vehicles_selection::counter = bus;
    vehicles_selection1::counter = truck;
    root->setActive(true);
  }
  // The default step is one frame at 60 per second. dt is real time; the world's time scale
  // decides how much game time that gives.
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) w.tick(dt);
  }
  int count(const std::string& line) {
    int n = 0;
    // Adds 1 for a line equal to the whole text; a line that merely contains it does not count.
    for (auto& l : w.console().lines()) n += l == line;
    return n;
  }
};

}  // namespace test
