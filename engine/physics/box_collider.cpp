/*
 * Describes a scaled box for the physics shape and registers its size with a validity check.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/registry.h"

namespace eng {

ShapeDesc BoxCollider::shape(Vec3 scale) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Box;
  // A mirrored axis still gives a positive half: size 2 at scale -3 gives 3.
  d.halfExtents = {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                   std::fabs(size.z * scale.z) * 0.5f};
  d.scale = scale;
  return d;
}

ENG_COMPONENT(BoxCollider) {
  t.base<Collider>();
  t.field("size", &BoxCollider::size);
  t.check([](const BoxCollider& c, CheckReport& r) {
    // Written as a negation so that NaN fails too.
    if (!(c.size.x > 0 && c.size.y > 0 && c.size.z > 0))
      r.fail("size", "every side must be greater than 0");
  });
}

}  // namespace eng
