// The splash screen's timer: three seconds of game time after start it loads the menu scene
// (build index 1).
#pragma once

#include "engine/core/world.h"

class AAA : public eng::Component {
 public:
  void onStart() override { invoke("Up", 3); }
  void Up();
};
