// Scene wiring for the menus: a control bound to `apply` hides the `hide` objects and then shows
// the `show` objects (the vehicle screen's select control leading on to the level panel, back
// controls). It holds no state of its own.
#pragma once

#include <vector>

#include "engine/core/world.h"

class PanelSwitch : public eng::Component {
 public:
  std::vector<eng::Handle<eng::GameObject>> hide;
  std::vector<eng::Handle<eng::GameObject>> show;

  void apply();
};
