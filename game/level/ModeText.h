// A text that says something different in each game mode: on enable it shows the line of the
// running mode (MainMenu_Manager's mode number), or keeps the text as authored where that mode
// has no line or an empty one. The start-of-level tip uses it, so that the cargo runs tell the
// player to reverse onto the trailer rather than to stop on a marker.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

class ModeText : public eng::Component {
 public:
  // Scene field: one line per mode number (0 passenger, 1 tanker, 2 cargo, 3 unused, 4 free).
  std::vector<std::string> lines;

  void onEnable() override;
};
