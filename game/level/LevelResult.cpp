/*
 * Turns the end of a level into what its result panel shows. When the success panel opens,
 * LevelStars reads the countdown, rates the share of time left, stores the result if it beats the
 * level's best, and colours the stars. When the fail panel opens, FailReason shows the text
 * GameManager kept, so that text must be set before the panel is activated.
 */
#include "game/level/LevelResult.h"

#include <cmath>

#include "game/level/DrivingHud.h"
#include "game/level/GameManager.h"
#include "game/level/TimeController.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/state/Data_Handler.h"

// With a limit of 60 seconds, 30 left earn 3 stars, 15 earn 2 and 14 earn 1.
int LevelStars::starsFor(float secondsLeft, float limitSeconds) {
  if (limitSeconds <= 0) return 3;
  const float share = secondsLeft / limitSeconds;
  if (share >= 0.5f) return 3;
  if (share >= 0.25f) return 2;
  return 1;
}

std::string LevelStars::key(int mode, int level) {
  return "stars" + std::to_string(mode) + "_" + std::to_string(level);
}

int LevelStars::best(int mode, int level) {
  return Data_Handler::prefs().get(key(mode, level), 0);
}

// A level without a stored best counts as 0, so its first result is always written.
void LevelStars::record(int mode, int level, int stars) {
  if (stars > best(mode, level)) Data_Handler::prefs().set(key(mode, level), stars);
}

void LevelStars::onEnable() {
  auto* countdown = timer ? timer->getComponent<TimeController>() : nullptr;
  const auto i = static_cast<size_t>(GameManager::level_index);
  // Free drives (their timer is hidden) have no limit.
  const bool timed = countdown && timer->activeSelf() && i < countdown->timeToCompleteLevel.size();
  // The level's entry in timeToCompleteLevel is read as the seconds left and l_time as the full
  // limit. An untimed level passes a limit of 0 and so earns 3 stars.
  const float left = timed ? std::max(0.0f, countdown->timeToCompleteLevel[i]) : 0;
  earned = starsFor(left, timed ? countdown->l_time : 0);
  record(MainMenu_Manager::mode_number, MainMenu_Manager::level_Index, earned);
  for (size_t s = 0; s < stars.size(); ++s)
    if (stars[s]) stars[s]->color = static_cast<int>(s) < earned ? lit : unlit;
  if (caption) caption->setText(timed ? DrivingHud::clock(std::floor(left)) + " left" : "");
}

// The fallback text appears when level_fail was called directly, without a reason from failWith.
void FailReason::onEnable() {
  reason->setText(GameManager::failReason.empty() ? "Try again" : GameManager::failReason);
}

ENG_COMPONENT(LevelStars) {
  t.field("stars", &LevelStars::stars);
  t.field("caption", &LevelStars::caption);
  t.field("timer", &LevelStars::timer);
  t.field("lit", &LevelStars::lit);
  t.field("unlit", &LevelStars::unlit);
  t.field("earned", &LevelStars::earned);
  t.check([](const LevelStars& c, eng::CheckReport& r) {
    r.require("timer", bool(c.timer));
    if (c.stars.size() != 3) r.fail("stars", "three stars");
  });
}

ENG_COMPONENT(FailReason) {
  t.field("reason", &FailReason::reason);
  t.check([](const FailReason& c, eng::CheckReport& r) { r.require("reason", bool(c.reason)); });
}
