/*
 * Builds a sphere description from the radius and the object's scale, and checks the radius set on
 * the component.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"

namespace eng {

ShapeDesc SphereCollider::shape(Vec3 scale) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Sphere;
  // Radius 0.5 at scale (1, 2, 3) gives 0.5 * 3 = 1.5.
  d.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
  d.scale = scale;
  return d;
}

ENG_COMPONENT(SphereCollider) {
  t.base<Collider>();
  t.field("radius", &SphereCollider::radius);
  t.check([](const SphereCollider& c, CheckReport& r) {
    if (!(c.radius > 0)) r.fail("radius", "must be greater than 0");
  });
}

}  // namespace eng
