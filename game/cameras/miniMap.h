// The minimap camera: hovers over the player's vehicle at its own height, looking straight down
// and turning with the vehicle. The vehicle is looked up one second after start.
#pragma once

#include "engine/core/world.h"

class miniMap : public eng::Component {
 public:
  eng::Handle<eng::GameObject> Player;

  void onStart() override;
  void onLateUpdate() override;
  void AssignPlayer();
};
