// Draws the 3D world through the enabled full-screen camera of the highest depth (the main camera
// among equals), then the cameras that fill only part of the screen (a minimap) over it:
// every enabled Renderer on an object active in the hierarchy, with its mesh (a built-in
// primitive, a mesh of the world's MeshLibrary, or a glTF model file under the asset folder)
// and one material per sub-mesh slot.
//
// Each frame: the look (RenderSettings::activeLook) gives the sky gradient with its sun disk,
// the sun, the hemisphere ambient light and the haze, which fades to the horizon colour so the
// distance meets the sky. Opaque draws are culled against the view, grouped by mesh, sub-mesh
// and material and drawn instanced; the sun's shadow map (medium and high quality) covers the
// ground around and ahead of the camera; transparent materials draw after, far to near, blended
// by their alpha. Colours are authored in sRGB, lit in linear light and written back as sRGB.
// Buffers and lists live across frames and keep their size (the engine's list of renderers is
// the one allocation left per frame).
// Needs a current OpenGL 3.3 context.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "backend/gl.h"
#include "backend/gl_shader.h"
#include "engine/render/color.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"

namespace eng {
class World;
class Camera;
struct Material;
}  // namespace eng

namespace backend {

// What the last frame cost the GPU side.
struct DrawStats {
  int drawCalls = 0;
  long long triangles = 0;
  int renderers = 0;  // drawn (after culling)
  int culled = 0;     // renderers outside the view and the shadow map's range
  int far = 0;        // renderers drawn in their far version
  int opaque = 0;     // opaque sub-meshes drawn (after culling each against the view)
  int shadowDrawCalls = 0;
};

class SceneRenderer {
 public:
  // `assetRoot`: the folder model files are named relative to ("" for the working folder).
  // With `releaseMeshData`, a library mesh gives its vertex and index lists up once they are
  // uploaded (MeshLibrary::releaseVertexData): the driver's copy is the only one left. A later
  // renderer of the same world then cannot draw those meshes, so a caller that opens another
  // window on the world keeps them.
  explicit SceneRenderer(std::string assetRoot = "", bool releaseMeshData = false);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws into the current framebuffer of `width` x `height` pixels.
  void draw(eng::World& world, int width, int height);
  // Renderers drawn by the last draw().
  int lastDrawn() const { return stats_.renderers; }
  const DrawStats& stats() const { return stats_; }

  // The camera whose view fills the screen: the highest depth among the enabled cameras that
  // fill the whole screen (the main camera among equals).
  static eng::Camera* viewCamera(const eng::World& world);
  // A camera that fills only part of the screen: drawn over the view, in its own rectangle.
  static bool isInset(const eng::Camera& camera);
  // The enabled inset cameras, lowest depth first (the order they are drawn in), into `out`.
  static void insetCameras(const eng::World& world, std::vector<eng::Camera*>& out);
  static std::vector<eng::Camera*> insetCameras(const eng::World& world) {
    std::vector<eng::Camera*> out;
    insetCameras(world, out);
    return out;
  }
  // The colour behind the world at the horizon (the haze's colour), as authored (sRGB).
  static eng::Color skyColor(const eng::World& world, const eng::Camera* camera);
  // Whether the look's sky is drawn behind the camera's view (not a background colour of the
  // camera's own, as a menu's or the minimap's).
  static bool drawsSky(const eng::World& world, const eng::Camera& camera);

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    // A look's own vertex colours (eng::Mesh::lookColors): its colour buffer, and a vertex array
    // that takes the colours from it and the rest from `vbo`.
    struct LookColours {
      std::string look;
      GLuint vao = 0, vbo = 0;
    };
    std::vector<LookColours> looks;
    // The vertex array to draw under the look of that name.
    GLuint vaoFor(std::string_view look) const {
      for (const LookColours& l : looks)
        if (l.look == look) return l.vao;
      return vao;
    }
    std::vector<eng::SubMesh> subMeshes;
    eng::Bounds bounds;
    bool boxUv = false;  // a primitive: faces are mapped by their size in metres
    // A single face with no back (the built-in quad and plane): drawn from both sides. Every
    // other mesh shows only the fronts of its faces.
    bool twoSided = false;
    // Per sub-mesh, the first index of its faces that look up (they come last), so a material
    // with a top texture draws them with it; the sub-mesh end when there are none.
    std::vector<uint32_t> topFirst;
    std::vector<eng::Bounds> subBounds;  // per sub-mesh, for culling and ordering each alone
    uint64_t serial = 0;  // of the library mesh it was made from (to see a replacement); 0: none
  };
  struct Item {
    const GpuMesh* mesh;
    GLuint vao;  // the mesh's, or its look's (GpuMesh::vaoFor)
    uint32_t subMesh;
    const eng::Material* material;
    glm::mat4 model;
    float depth;    // opaque: from the camera to its nearest point; transparent: of its centre
    bool shadowed;  // takes the shadow map (a receiver within the mapped square)
    bool mirrored;  // a negative scale turns its faces' winding round
  };
  // Consecutive items drawn by one instanced call; `depth` is the nearest of theirs.
  struct Run {
    size_t first, end;
    float depth;
  };
  enum class Order { AsSorted, NearFirst };
  // Whether the faces turned away from the camera are skipped (the opaque passes), or every
  // face is drawn (glass, seen through from both sides; the shadow map).
  enum class Faces { Front, Both };

  const GpuMesh& mesh(eng::World& world, const std::string& name);
  GpuMesh upload(const eng::Mesh& m, bool boxUv);
  void release(GpuMesh& m);
  // Releases the uploads of library meshes the library no longer holds in that definition.
  void releaseStaleMeshes(const eng::MeshLibrary& library);
  GLuint texture(eng::World& world, const std::string& name);
  void ensureShadowMap(int size);
  void ensureTarget(int width, int height);
  void drawWorld(eng::World& world, int width, int height);
  // One camera's view; an inset is drawn over what is there, in its own cleared rectangle.
  void drawView(eng::World& world, eng::Camera& camera, int width, int height, bool inset);
  void drawSky(const eng::Look& look, const glm::mat4& invViewProj, const glm::vec3& camPos);
  // Groups consecutive items of the same mesh, sub-mesh and material into instanced draws.
  // With materials, each draw takes programs[1] when its material has a texture, else
  // programs[0], and the two after those (programs[2], programs[3]) when it is shadowed;
  // without, programs[0]. With Order::NearFirst the draws go nearest first.
  void drawBatches(const std::vector<Item>& items, const GlProgram* programs, bool withMaterials,
                   eng::World& world, Order order, Faces faces);
  void bindMaterial(const eng::Material* m, eng::World& world, const GlProgram& program);
  void drawRange(uint32_t first, uint32_t count, size_t instances);

  std::string assetRoot_;
  bool releaseMeshData_ = false;
  GlProgram lit_[4];  // without shadows (untextured, textured), with them (the same two)
  GlProgram depth_, sky_;
  GLuint skyVao_ = 0;
  GLuint instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  GLuint white_ = 0;
  // Low quality's smaller picture of the world (colour and depth), stretched over the window.
  static constexpr float kLowRenderScale = 0.7f;
  GLuint targetFbo_ = 0, targetBuffers_[2] = {0, 0};
  int targetWidth_ = 0, targetHeight_ = 0;
  GLuint outFbo_ = 0;  // where the world is drawn this frame (0: the window)
  float maxAnisotropy_ = 0;
  std::map<std::string, GpuMesh, std::less<>> meshes_;
  std::map<std::string, GLuint, std::less<>> textures_;
  std::set<std::string, std::less<>> reported_;  // mesh and texture names already refused
  uint64_t libraryRevision_ = ~0ull;
  std::vector<Item> opaque_, transparent_, casters_;
  std::vector<Run> runs_;
  std::vector<eng::Camera*> insets_;
  std::vector<float> instances_;
  DrawStats stats_;
  eng::RenderQuality quality_ = eng::RenderQuality::High;
};

}  // namespace backend
