// Marks a scene object for the map canvas (a stop, the end point, a fuel station).
#pragma once

#include <string>

#include "engine/core/world.h"

namespace minimap {

class MapMarker : public eng::Component {
 public:
  std::string icon = "dot";  // which icon the canvas draws
  // Beyond the map's range the marker sticks to the map's edge (true) or is not shown.
  bool clampToEdge = true;
};

}  // namespace minimap
