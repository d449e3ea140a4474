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

  // While true the countdown stands still.
  static bool isGamePaused;
  // The time-out has been handled (fails the level only once).
  static bool isTimeOver;

  void onEnable() override;
  void onStart() override;
  void onUpdate() override;

  // Ten more seconds after a time-out.
  void starton_failtime();
  // Three diagnostic console lines.
  void remiaing_time();

  // The display text for `t` seconds left: "0" + minutes + ":" + two-digit seconds.
  static std::string format(float t);
};
