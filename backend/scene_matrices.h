// Matrices for drawing the world (Y up, Z forward, X right, left-handed) with OpenGL: an
// object's model matrix, and a camera's view and projection. A point the camera sees at
// viewport (x, y) lands at normalised device coordinates (2x - 1, 2y - 1), matching
// Camera::worldToViewportPoint.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

namespace backend {

glm::mat4 rotationMatrix(eng::Quat q);
// The object's local-to-world matrix, scale included (its parents' too).
glm::mat4 modelMatrix(const eng::GameObject& object);
// World to camera space: camera space has the camera at the origin looking along +Z.
glm::mat4 viewMatrix(const eng::Camera& camera);
// Camera space to clip space for a view of width / height `aspect`.
glm::mat4 projectionMatrix(const eng::Camera& camera, float aspect);

}  // namespace backend
