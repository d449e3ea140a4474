// A follow camera that keeps its target at a viewport point, smoothing its own movement with the
// engine's critically damped spring. It detaches from its parent at start, keeping its pose.
#pragma once

#include "engine/core/world.h"

class SmoothCamera2D : public eng::Component {
 public:
  float dampTime = 0.15f;
  eng::Vec3 velocity;
  eng::Handle<eng::GameObject> target;
  float x = 0, y = 0, z = 0.5f;  // viewport point at which the target is held; x is per frame
  int index = 0;                 // the stored "Ind" at start; not read afterwards

  static eng::Handle<SmoothCamera2D> instance;

  void onStart() override;
  void onUpdate() override;
};
