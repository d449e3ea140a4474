// Hides its own object (bound to a control or an animation event in the scene).
#pragma once

#include "engine/core/world.h"

class park_ : public eng::Component {
 public:
  void off_png();
};
