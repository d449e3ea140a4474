/*
 * A positive limit is written twice on activation, to the running level's table entry and to
 * l_time, so the countdown and the full limit start from the same number.
 */
#include "game/level/LevelTimeLimit.h"

#include "game/level/GameManager.h"
#include "game/level/TimeController.h"

void LevelTimeLimit::onEnable() {
  if (seconds <= 0) return;
  GameManager* gm = GameManager::instance.get();
  eng::GameObject* timer = gm ? gm->timer.get() : nullptr;
  auto* clock = timer ? timer->getComponent<TimeController>() : nullptr;
  if (!clock) return;
  const auto at = static_cast<size_t>(GameManager::level_index);
  // With level_index 4 and three entries, the table grows to five, padded with 0.
  if (at >= clock->timeToCompleteLevel.size()) clock->timeToCompleteLevel.resize(at + 1, 0);
  clock->timeToCompleteLevel[at] = seconds;
  clock->l_time = seconds;
}

ENG_COMPONENT(LevelTimeLimit) {
  t.field("seconds", &LevelTimeLimit::seconds);
  t.check([](const LevelTimeLimit& l, eng::CheckReport& r) {
    if (l.seconds < 0) r.fail("seconds", "a time limit cannot be negative");
  });
}
