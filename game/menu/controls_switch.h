// Switches the vehicle controls to the on-screen touch controls.
#pragma once

#include "engine/core/world.h"

class controls_switch : public eng::Component {
 public:
  // Sets the vehicle package's global control type to mobile (1).
  void switch_controls_();
};
