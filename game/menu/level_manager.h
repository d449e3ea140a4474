// The level selection screen of the menu scene.
#pragma once

#include "engine/core/world.h"

class level_manager : public eng::Component {
 public:
  // The registered screen (the most recently activated one).
  static eng::Handle<level_manager> instance;
  // Written by level_load; nothing reads it.
  static int current_level;
};
