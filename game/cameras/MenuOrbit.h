// The menu's view of the city: the camera circles a point (downtown) at `radius` metres and
// `height` metres above it, `degreesPerSecond` of real time (the menu's panels may stop game time),
// always looking at `lookHeight` metres above the point. `angle` is where on the circle it is
// (degrees clockwise from south of the point, seen from above); the scene sets where it starts.
#pragma once

#include "engine/core/world.h"

class MenuOrbit : public eng::Component {
 public:
  eng::Vec3 centre;
  float radius = 250;
  float height = 80;
  float lookHeight = 15;
  float degreesPerSecond = 2;
  float angle = 0;

  void onStart() override { place(); }
  void onLateUpdate() override;

  // Puts the camera at `angle` on its circle, looking at the point.
  void place();
};
