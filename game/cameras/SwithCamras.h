// The switch-camera control's component: finds the player's vehicle shortly after start and
// forwards switches to the vehicle's Camera_Manager. A switch after the vehicle has changed (an
// opening or a trailer coupling handed over, or none was there yet) finds the driven one again.
#pragma once

#include "engine/core/world.h"

class SwithCamras : public eng::Component {
 public:
  // The player's vehicle, found 0.3 s after start by the tag "Player".
  eng::Handle<eng::GameObject> current_car;

  void onStart() override;
  void FindPlayer();
  void switch_Camera();
  // Lets the vehicle move again (its rigid body back to non-kinematic).
  void AgainTrue();
};
