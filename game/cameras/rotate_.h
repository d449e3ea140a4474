// The orbit camera: sits on the follow-camera object. While enabled it takes the camera over from
// the follow camera, freezes the player's vehicle and circles the camera about the vertical line
// through the vehicle at `factor_` degrees per second of game time. Disabling it releases the
// vehicle and hands the camera back to the follow camera.
#pragma once

#include "engine/core/world.h"

class rotate_ : public eng::Component {
 public:
  // The player's vehicle, found again by the tag "Player" each time the orbit is enabled.
  eng::Handle<eng::GameObject> target;
  // Degrees per second; level objects overwrite it before enabling.
  float factor_ = 0;

  void onEnable() override;
  void onUpdate() override;
  void onDisable() override;
};
