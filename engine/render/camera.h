// A camera: a perspective view from its object along the object's forward axis (world: Y up,
// Z forward, X right, left-handed), drawn into a part of the screen (`viewport`, 0..1 of the
// screen, origin at the lower left).
//
// Viewport points: x and y are 0..1 across the camera's view (0, 0 lower left, 1, 1 upper right)
// and z is the distance from the camera along its forward axis, in world units.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/color.h"

namespace eng {

struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
};

template <>
struct StructTraits<ViewportRect> {
  static const char* name() { return "ViewportRect"; }
  static void describe(StructBuilder<ViewportRect>& b) {
    b.field("x", &ViewportRect::x)
        .field("y", &ViewportRect::y)
        .field("width", &ViewportRect::width)
        .field("height", &ViewportRect::height);
  }
};

class Camera : public Component {
 public:
  // Vertical field of view in degrees.
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  ViewportRect viewport;
  // Cameras with a higher depth draw later (on top).
  float depth = 0;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  // Width over height of the camera's part of the screen (the screen size comes from the
  // world's DeviceFacts, 16:9 without them).
  float aspect() const;

  Vec3 viewportToWorldPoint(Vec3 viewportPoint) const;
  // The inverse; a point behind the camera gives a negative z.
  Vec3 worldToViewportPoint(Vec3 worldPoint) const;

  // The first active and enabled camera whose object is tagged "MainCamera", or nullptr.
  static Camera* main(const World& world);
};

}  // namespace eng
