// A passenger on the bus screen who walks to the boarding point of the bus shown, one world unit
// per second of game time, facing where they go.
#pragma once

#include <vector>

#include "engine/core/world.h"

class Passengers : public eng::Component {
 public:
  eng::Handle<eng::GameObject> des;  // where the passenger walks, refreshed every frame
  std::vector<eng::Handle<eng::GameObject>> taxi_Des;  // one boarding point per bus position

  static constexpr float kSpeed = 1.0f;  // world units per game second

  void onUpdate() override;
};
