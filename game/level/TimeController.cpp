/*
 * Each frame subtracts game time from the running level's entry in timeToCompleteLevel, so the
 * table is both setting and live state. The first frame that finds the entry below zero latches
 * the static isTimeOver and fails the level; starton_failtime releases the latch. onEnable copies
 * l_time from whatever table is in place at that moment, so useModeLimits must run before it for
 * l_time to hold the mode's own limit.
 */
#include "game/level/TimeController.h"

#include <cmath>

#include "game/level/GameManager.h"

bool TimeController::isGamePaused = false;
bool TimeController::isTimeOver = false;

void TimeController::useModeLimits(int mode) {
  // Replaces the whole table, including any entry already counted down or overridden; an empty
  // tanker list leaves it alone.
  if (mode == 1 && !timeToCompleteLevelOil.empty()) timeToCompleteLevel = timeToCompleteLevelOil;
}

void TimeController::onEnable() {
  l_time = timeToCompleteLevel.at(GameManager::level_index);
}

void TimeController::onStart() {
  isTimeOver = false;
  isGamePaused = false;
}

std::string TimeController::format(float t) {
  // For 125.7 this gives 2 minutes and 5 seconds, "02:05". The leading "0" is unconditional, so
  // 600 gives "010:00".
  const long long minutes = static_cast<long long>(std::fabs(t / 60.0f));
  const long long seconds = static_cast<long long>(t) % 60;  // remainder takes the dividend's sign
  std::string out = "0" + std::to_string(minutes) + ":";
  if (seconds <= 9) out += "0";
  out += std::to_string(seconds);
  return out;
}

void TimeController::onUpdate() {
  float& entry = timeToCompleteLevel.at(GameManager::level_index);
  // Once below zero the entry stops falling, so the small overshoot of the last frame, such as
  // -0.006, stays and displays as "00:00".
  if (entry >= 0 && !isGamePaused) entry -= world().time().deltaTime();
  const float left = entry;
  if (left < 0 && !isTimeOver) {
    isTimeOver = true;
    GameManager::failWith("Time is up");
    log("time out");
  }
  timeTM->text = format(left);
}

void TimeController::starton_failtime() {
  timeToCompleteLevel.at(GameManager::level_index) = 10;
  // Clearing the latch lets the next time-out fail the level again.
  isTimeOver = false;
  isGamePaused = false;
}

void TimeController::remiaing_time() {
  const float left = timeToCompleteLevel.at(GameManager::level_index);
  log("level_time" + eng::formatFloat(l_time));
  log("time after -- " + eng::formatFloat(left));
  // This is the time used, not the time left: a limit of 120 with 45.5 left is 74.5, logged as 74.
  log("rem_time" + eng::formatInt(eng::roundHalfEven(static_cast<double>(l_time) - left)));
}

ENG_COMPONENT(TimeController) {
  t.field("timeTM", &TimeController::timeTM);
  t.field("l_time", &TimeController::l_time);
  t.field("timeToCompleteLevel", &TimeController::timeToCompleteLevel);
  t.field("timeToCompleteLevelOil", &TimeController::timeToCompleteLevelOil);
  t.staticField("isGamePaused", &TimeController::isGamePaused);
  t.staticField("isTimeOver", &TimeController::isTimeOver);
  t.op("starton_failtime", &TimeController::starton_failtime);
  t.op("remiaing_time", &TimeController::remiaing_time);
  t.check([](const TimeController& c, eng::CheckReport& r) {
    r.require("timeTM", bool(c.timeTM));
    r.atLeast("timeToCompleteLevel", c.timeToCompleteLevel.size(),
              static_cast<size_t>(GameManager::levelCap(0)),
              "one limit per level the scene can run");
    if (!c.timeToCompleteLevelOil.empty())
      r.atLeast("timeToCompleteLevelOil", c.timeToCompleteLevelOil.size(),
                static_cast<size_t>(GameManager::levelCap(1)), "one limit per tanker level");
  });
}
