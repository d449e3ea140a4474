// The level timer: counts the running level's limit down in game time, shows minutes and
// seconds, and fails the level once when the time is out.
#pragma once

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/text.h"

class TimeController : public eng::Component {
 public:
  // Scene fields, in declared order.
  eng::Handle<eng::Text> timeTM;
  float l_time = 0;  // the running level's full limit, captured on activation
  // One limit per level (seconds); the running level's entry is itself the countdown.
  std::vector<float> timeToCompleteLevel;
  // The tanker mode's limits, one per tanker level: when set, they stand in for
  // timeToCompleteLevel while a tanker level runs (the modes' routes differ in length).
  std::vector<float> timeToCompleteLevelOil;

  // While true the countdown stands still.
  static bool isGamePaused;
  // The time-out has been handled (fails the level only once).
  static bool isTimeOver;

  void onEnable() override;
  void onStart() override;
  void onUpdate() override;

  // Puts the limits of `mode` in timeToCompleteLevel (the level controller calls it as the level
  // starts): the tanker mode's own when the scene has them.
  void useModeLimits(int mode);
  // Ten more seconds after a time-out.
  void starton_failtime();
  // Three diagnostic console lines.
  void remiaing_time();

  // The display text for `t` seconds left: "0" + minutes + ":" + two-digit seconds.
  static std::string format(float t);
};
