// Draws the 3D world: every enabled Renderer on an object active in the hierarchy, through the
// enabled camera of the highest depth (the main camera among equals, else the first), lit by one
// directional light and the scene's ambient colour. Opaque materials draw first; materials with a
// transparent shader draw after them, far to near, blended by their colour's alpha. The sky
// material's colour (else the camera's background colour) clears the view. Needs a current
// OpenGL 3.3 context.
#pragma once

#include <map>
#include <string>

#include "backend/gl.h"
#include "backend/gl_shader.h"
#include "engine/render/color.h"

namespace eng {
class World;
class Camera;
}  // namespace eng

namespace backend {

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws into the current framebuffer of `width` x `height` pixels.
  void draw(eng::World& world, int width, int height);
  // Renderers drawn by the last draw().
  int lastDrawn() const { return lastDrawn_; }

  // The camera draw() uses.
  static eng::Camera* viewCamera(const eng::World& world);
  // The colour the view is cleared with.
  static eng::Color skyColor(const eng::World& world, const eng::Camera* camera);

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
  };
  const GpuMesh& mesh(const std::string& name);

  GlProgram program_;
  std::map<std::string, GpuMesh, std::less<>> meshes_;
  int lastDrawn_ = 0;
};

}  // namespace backend
