// Shakes the player's gamepad when the vehicle it sits on hits something solid: the harder the
// hit, the stronger the rumble (eng::Input::requestRumble; the window backend plays it).
#pragma once

#include "engine/core/component.h"

namespace vehicle {

class CrashRumble : public eng::Component {
 public:
  float minSpeed = 2;    // m/s of closing speed below which a touch is no crash
  float fullSpeed = 12;  // m/s at which the rumble is at full strength
  float seconds = 0.4f;  // how long it shakes

  // The strength (0..1) of a hit at `speed` m/s; 0 below minSpeed.
  float strengthFor(float speed) const;
  void onCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace vehicle
