// A sphere collider; the largest axis of the object's scale scales the radius.
#pragma once

#include "engine/physics/collider.h"

namespace eng {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeDesc shape(Vec3 scale) const override;
};

}  // namespace eng
