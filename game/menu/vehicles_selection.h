// The two vehicle screens (bus fleet and truck fleet); each keeps the chosen fleet position.
#pragma once

#include "engine/core/world.h"

class vehicles_selection : public eng::Component {
 public:
  // Fleet position shown on the bus screen; in a level, the passenger mode's vehicle.
  static int counter;
};

class vehicles_selection1 : public eng::Component {
 public:
  // Fleet position shown on the truck screen; in a level, every other mode's vehicle.
  static int counter;
};
