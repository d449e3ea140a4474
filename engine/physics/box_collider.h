// A box collider: `size` is the full edge length along each of the object's axes.
#pragma once

#include "engine/physics/collider.h"

namespace eng {

class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::one();
  ShapeDesc shape(Vec3 scale) const override;
};

}  // namespace eng
