// A level's end point.
#pragma once

#include "engine/core/world.h"

class end_point : public eng::Component {
 public:
  // Set when the player's vehicle reaches an end point; never cleared for the rest of the run.
  static bool success_;
};
