/*
 * Turns object poses and camera settings into glm matrices, which are stored by column: the first
 * three hold the turned axes, the fourth the position.
 */
#include "backend/scene_matrices.h"

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace backend {

glm::mat4 rotationMatrix(eng::Quat q) {
  eng::Vec3 x = q * eng::Vec3::right(), y = q * eng::Vec3::up(), z = q * eng::Vec3::forward();
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(x.x, x.y, x.z, 0);
  m[1] = glm::vec4(y.x, y.y, y.z, 0);
  m[2] = glm::vec4(z.x, z.y, z.z, 0);
  return m;
}

glm::mat4 modelMatrix(const eng::GameObject& o) {
  eng::Vec3 p = o.localPosition(), s = o.localScale();
  glm::mat4 local = rotationMatrix(o.localRotation());
  local[3] = glm::vec4(p.x, p.y, p.z, 1);
  // Scaling whole columns applies the scale before the rotation and leaves the position in column
  // 3 alone.
  local[0] *= s.x;
  local[1] *= s.y;
  local[2] *= s.z;
  return o.parent() ? modelMatrix(*o.parent()) * local : local;
}

// Scale is left out, so this inverts a rotation and a position only.
glm::mat4 viewMatrix(const eng::Camera& camera) {
  const eng::GameObject& o = camera.gameObject();
  glm::mat4 world = rotationMatrix(o.rotation());
  eng::Vec3 p = o.position();
  world[3] = glm::vec4(p.x, p.y, p.z, 1);
  return glm::inverse(world);
}

// The field of view is vertical, in degrees; depth runs from -1 at the near plane to 1 at the far
// one, as OpenGL expects.
glm::mat4 projectionMatrix(const eng::Camera& camera, float aspect) {
  return glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, camera.nearClip,
                               camera.farClip);
}

}  // namespace backend
