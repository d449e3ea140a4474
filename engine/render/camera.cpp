/*
 * Converts points between world space and the camera's 0..1 view, and picks the world's main
 * camera. Both conversions scale by the tangent of half the vertical angle and by aspect(), so a
 * change to one must be mirrored in the other. The registration at the end exposes the fields by
 * name and checks their ranges.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/device_facts.h"

namespace eng {

float Camera::aspect() const {
  float w = 16, h = 9;
  if (auto* facts = world().service<DeviceFacts>()) {
    w = static_cast<float>(facts->screenWidth());
    h = static_cast<float>(facts->screenHeight());
  }
  w *= viewport.width;
  h *= viewport.height;
  // A 1920 x 1080 screen with a viewport 0.5 wide and 1 high gives 960 / 1080, about 0.89. An
  // empty side gives 1, which keeps the result above zero.
  return (w > 0 && h > 0) ? w / h : 1.0f;
}

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
  float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
  float a = aspect();
  Vec3 local{(2 * v.x - 1) * tanHalf * a * v.z, (2 * v.y - 1) * tanHalf * v.z, v.z};
  return gameObject().position() + gameObject().rotation() * local;
}

Vec3 Camera::worldToViewportPoint(Vec3 w) const {
  Vec3 local = gameObject().rotation().inverse() * (w - gameObject().position());
  float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
  float a = aspect();
  // A point level with the camera has no finite projection, so it maps to the view's centre
  // instead of dividing by zero.
  if (std::fabs(local.z) < 1e-12f || tanHalf <= 0) return {0.5f, 0.5f, local.z};
  float x = local.x / (local.z * tanHalf * a);
  float y = local.y / (local.z * tanHalf);
  return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, local.z};
}

Camera* Camera::main(const World& world) {
  for (GameObject* o : world.findAllWithTag("MainCamera"))
    if (auto* c = o->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

ENG_COMPONENT(Camera) {
  t.field("fieldOfView", &Camera::fieldOfView);
  t.field("nearClip", &Camera::nearClip);
  t.field("farClip", &Camera::farClip);
  t.field("viewport", &Camera::viewport);
  t.field("depth", &Camera::depth);
  t.field("backgroundColor", &Camera::backgroundColor);
  t.check([](const Camera& c, CheckReport& r) {
    // The negated form also fails NaN, which compares false with everything.
    if (!(c.fieldOfView > 0 && c.fieldOfView < 180))
      r.fail("fieldOfView", "must be between 0 and 180 degrees");
    if (!(c.nearClip > 0 && c.farClip > c.nearClip))
      r.fail("farClip", "the clip planes need 0 < nearClip < farClip");
  });
}

}  // namespace eng
