// A drag-to-spin turntable: dragging the pointer sideways turns the object about its own up axis;
// after release it keeps turning in the drag's last sense, at a step that settles towards about
// 0.5 degrees per frame. It never stops.
#pragma once

#include "engine/core/world.h"

class Spinner : public eng::Component {
 public:
  float f_lastX = 0;    // last horizontal pointer reading, stored negated
  float f_difX = 0.5f;  // spin step, degrees per frame
  float f_steps = 0;    // kept for the scene; not used
  int i_direction = 1;  // spin sense, +1 or -1

  void onUpdate() override;
};
