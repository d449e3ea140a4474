// A capsule collider along one of the object's axes (`direction`: 0 X, 1 Y, 2 Z); `height` is
// the full length, caps included (at least twice the radius).
#pragma once

#include "engine/physics/collider.h"

namespace eng {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  ShapeDesc shape(Vec3 scale) const override;
};

}  // namespace eng
