/*
 * Turns a capsule collider's fields and its object's scale into the shape physics builds, and
 * registers those fields with checks on their ranges.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"

namespace eng {

ShapeDesc CapsuleCollider::shape(Vec3 scale) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Capsule;
  d.axis = std::clamp(direction, 0, 2);
  float along = d.axis == 0 ? scale.x : d.axis == 1 ? scale.y : scale.z;
  float across = d.axis == 0   ? std::max(scale.y, scale.z)
                 : d.axis == 1 ? std::max(scale.x, scale.z)
                               : std::max(scale.x, scale.y);
  d.radius = std::fabs(radius) * across;
  // With radius 0.5, height 2 and scale (4, 0.5, 1) along Y, the radius becomes 2 and the scaled
  // height 1, which is raised to 4: two caps and no cylinder.
  d.height = std::max(std::fabs(height) * along, 2 * d.radius);
  d.scale = scale;
  return d;
}

ENG_COMPONENT(CapsuleCollider) {
  t.base<Collider>();
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
  t.field("direction", &CapsuleCollider::direction);
  t.check([](const CapsuleCollider& c, CheckReport& r) {
    if (!(c.radius > 0)) r.fail("radius", "must be greater than 0");
    if (c.height < 0) r.fail("height", "must not be negative");
    if (c.direction < 0 || c.direction > 2) r.fail("direction", "must be 0 (X), 1 (Y) or 2 (Z)");
  });
}

}  // namespace eng
