// Draws the 3D world: every enabled Renderer on an object active in the hierarchy, through the
// enabled camera of the highest depth (the main camera among equals, else the first), lit by one
// directional light and the scene's ambient colour. Opaque materials draw first; materials with a
// transparent shader draw after them, far to near, blended by their colour's alpha. The sky
// material's colour (else the camera's background colour) clears the view. Needs a current
// OpenGL 3.3 context.
#pragma once

#include <map>
#include <string>
#include <vector>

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

  // The camera whose view fills the screen: the highest depth among the enabled cameras that
  // fill the whole screen.
  static eng::Camera* viewCamera(const eng::World& world);
  // A camera that fills only part of the screen: drawn over the view, in its own rectangle.
  static bool isInset(const eng::Camera& camera);
  // The enabled inset cameras, lowest depth first (the order they are drawn in).
  static std::vector<eng::Camera*> insetCameras(const eng::World& world);
  // The colour the view is cleared with.
  static eng::Color skyColor(const eng::World& world, const eng::Camera* camera);

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
  };
  const GpuMesh& mesh(const std::string& name);
  void drawView(eng::World& world, eng::Camera& camera, int width, int height, eng::Color sky);

  GlProgram program_;
  std::map<std::string, GpuMesh, std::less<>> meshes_;
  int lastDrawn_ = 0;
};

}  // namespace backend
