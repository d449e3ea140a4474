// Spins a traffic car's wheel about its own x axis. The turn per frame is fixed when the wheel
// starts (that first frame's length times 500 degrees) and does not follow the frame time later.
#pragma once

#include "engine/core/world.h"

class WheelRotation : public eng::Component {
 public:
  // Scene value, replaced at start by the first frame's length in seconds.
  float speed = 0;

  void onStart() override;
  void onUpdate() override { wheelrotate(); }
  void wheelrotate();
};
