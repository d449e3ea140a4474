// The time limit of one level, on the level's own object. The level timer keeps one limit per
// level number for every mode, so a mode whose levels take longer or shorter than another's
// carries its limits here: when the level controller switches the level on, its limit becomes
// the running level's entry of the timer (and the timer's captured full limit).
#pragma once

#include "engine/core/world.h"

class LevelTimeLimit : public eng::Component {
 public:
  // Scene fields, in declared order.
  float seconds = 0;  // 0 or less: the timer's own entry stands

  void onEnable() override;
};
