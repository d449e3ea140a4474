// Turns its object by fixed angles about its own axes every frame (not scaled by frame time).
#pragma once

#include "engine/core/world.h"

class csRotate : public eng::Component {
 public:
  float XRotateSpeed = 0;
  float YRotateSpeed = 0;
  float ZRotateSpeed = 0;

  void onUpdate() override {
    gameObject().rotate({XRotateSpeed, YRotateSpeed, ZRotateSpeed}, true);
  }
};
