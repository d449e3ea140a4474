#include "backend/scene_renderer.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backend/primitive_meshes.h"
#include "backend/scene_matrices.h"
#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/model_file.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_registry.h"
#include "engine/render/texture_registry.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY 0x84FF
#endif

namespace backend {

namespace {

// Shared by the lit and the depth programs: the instance's model matrix comes per instance.
#define CITYHAUL_VERTEX_INPUTS              \
  "layout(location = 0) in vec3 aPos;\n"    \
  "layout(location = 1) in vec3 aNormal;\n" \
  "layout(location = 2) in vec2 aUv;\n"     \
  "layout(location = 3) in vec4 aColor;\n"  \
  "layout(location = 4) in mat4 iModel;\n"

// The lit program's vertex stage; compiled with the fragment stage's SHADOWS and TEXTURED
// settings. Light is reckoned per vertex (the low-poly world's faces are flat, so per pixel would
// add nothing but cost): the hemisphere ambient and the sun on the face, already times the
// material's and the vertex's colour, so a pixel multiplies its texture by one or two colours;
// the pixels take the texture, the shadow map, the haze by their distance (a ground plane's
// corners may all lie in the haze while its middle is near) and the gamma.
const char* kLitVertex = CITYHAUL_VERTEX_INPUTS R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uTiling;
uniform int uBoxUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
#if TEXTURED
out vec2 vUv;
#endif
out vec3 vFromCamera;
// Without shadows: all the light (and, untextured, the emission); with them, all but the sun's.
out vec4 vLight;
#if SHADOWS
out vec3 vSun;
out vec3 vShadow;
#endif
void main() {
  vec4 w = iModel * vec4(aPos, 1.0);
  mat3 m = mat3(iModel);
  vec3 n = normalize(transpose(inverse(m)) * aNormal);
  // A face seen from behind is lit on that side.
  if (dot(n, uCameraPos - w.xyz) < 0.0) n = -n;
#if TEXTURED
  if (uBoxUv == 1) {
    // Built-in primitives: each face is mapped by its size in metres, from its lower corner.
    vec3 scale = vec3(length(m[0]), length(m[1]), length(m[2]));
    vec3 p = (aPos + 0.5) * scale;
    vec3 a = abs(aNormal);
    bool lying = a.y > a.x && a.y > a.z;
    vec2 uv = lying ? p.xz : (a.x > a.z ? p.zy : p.xy);
    vUv = lying ? uv * uTiling.x : uv * uTiling;
  } else {
    vUv = aUv * uTiling;
  }
#endif
  // Lighting is done in linear light with a gamma of 2: squared in, square root out.
  vec4 albedo = uColor * vec4(aColor.rgb * aColor.rgb, aColor.a);
  vec3 ambient = albedo.rgb * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 sun = albedo.rgb * uSunColor * max(dot(n, -uSunDir), 0.0);
  vFromCamera = w.xyz - uCameraPos;
#if SHADOWS
  vLight = vec4(ambient, albedo.a);
  vSun = sun;
  // The light's matrix maps straight to shadow-map coordinates (0..1, the bias included).
  vShadow = (uLightViewProj * w).xyz;
#else
  vLight = vec4(ambient + sun, albedo.a);
#endif
#if !TEXTURED
  vLight.rgb += uEmission;
#endif
  gl_Position = uViewProj * w;
}
)";

// Compiled four times: with SHADOWS 0, and with SHADOWS 1, where the sun's light is one filtered
// compare of the shadow map (the hardware weighs the four nearest texels: a soft edge); each
// with TEXTURED 1, and with TEXTURED 0 for materials of one colour (most of the city), which a
// software rasteriser shades for far less than a sample of a white texture. Each input a pixel
// takes costs it an interpolation, so they are few.
const char* kLitFragment = R"(
#if TEXTURED
in vec2 vUv;
#endif
in vec3 vFromCamera;
in vec4 vLight;
#if SHADOWS
in vec3 vSun;
in vec3 vShadow;
#endif
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uEmission;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start)
out vec4 fragColor;

void main() {
#if SHADOWS
  vec3 light = vLight.rgb + vSun * (0.25 + 0.75 * texture(uShadowMap, vShadow));
#else
  vec3 light = vLight.rgb;
#endif
#if TEXTURED
  vec4 t = texture(uTexture, vUv);
  vec3 lit = t.rgb * t.rgb * light + uEmission;
  float alpha = vLight.a * t.a;
#else
  vec3 lit = light;
  float alpha = vLight.a;
#endif
  float haze = clamp((length(vFromCamera) - uFog.x) * uFog.y, 0.0, 1.0);
  lit = mix(lit, uFogColor, haze * haze * (3.0 - 2.0 * haze));
  fragColor = vec4(sqrt(max(lit, vec3(0.0))), alpha);
}
)";

const char* kDepthVertex = "#version 330 core\n" CITYHAUL_VERTEX_INPUTS R"(
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (iModel * vec4(aPos, 1.0)); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky: a full-screen triangle; each pixel's view ray gives the gradient and the sun.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vRay;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = far.xyz / far.w - uCameraPos;
  // On the far plane, behind everything drawn.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSunFogColor;
uniform float uSunDisk;
out vec4 fragColor;
void main() {
  vec3 ray = normalize(vRay);
  float up = ray.y;
  vec3 c = up >= 0.0 ? mix(uHorizon, uTop, pow(clamp(up, 0.0, 1.0), 0.55))
                     : mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
  float towardsSun = max(dot(ray, -uSunDir), 0.0);
  // Whole powers by squaring: a software rasteriser pays for each pow() as a log and an exp.
  float s2 = towardsSun * towardsSun, s4 = s2 * s2, s16 = s4 * s4 * s4 * s4;
  float s32 = s16 * s16, s128 = s32 * s32 * s32 * s32;
  c = mix(c, uSunFogColor, s4 * s2 * 0.6 * (1.0 - clamp(up * 2.0, 0.0, 1.0)));
  c += uSunColor * (s128 * s32 * s16 * s4) * 0.35;
  c = mix(c, vec3(1.0, 0.98, 0.92) * 1.6, smoothstep(uSunDisk - 0.00015, uSunDisk, towardsSun));
  fragColor = vec4(sqrt(clamp(c, 0.0, 1.0)), 1.0);
}
)";

// Authored (sRGB) colour to the shaders' linear light, with the same gamma of 2 they use.
glm::vec3 linear(eng::Color c) {
  return {c.r * c.r, c.g * c.g, c.b * c.b};
}

bool isTransparent(const eng::Material* m, const eng::ShaderRegistry* shaders) {
  if (!m) return false;
  const eng::Shader* s = shaders ? shaders->find(m->shader) : nullptr;
  return s ? s->transparent : m->shader == "Transparent/Diffuse";
}

// The view's six planes (inward normals) from a view-projection matrix.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  // Whether any of the world-space box (centre, half extents) is inside.
  bool sees(const glm::vec3& c, const glm::vec3& e) const {
    for (const auto& p : planes) {
      const glm::vec3 n(p);
      if (glm::dot(n, c) + p.w < -glm::dot(glm::abs(n), e)) return false;
    }
    return true;
  }
};

// A world-space box around the local bounds `b` placed by `model`.
struct WorldBox {
  glm::vec3 centre{0}, extent{0};
  WorldBox(const eng::Bounds& b, const glm::mat4& model) {
    if (b.empty()) return;
    const eng::Vec3 c = b.center(), s = b.size();
    centre = glm::vec3(model * glm::vec4(c.x, c.y, c.z, 1));
    const glm::vec3 h(s.x * 0.5f, s.y * 0.5f, s.z * 0.5f);
    for (int a = 0; a < 3; ++a) extent += glm::abs(glm::vec3(model[a])) * h[a];
  }
  // From `p` to the nearest point of the box (0 inside).
  float distance(const glm::vec3& p) const {
    return glm::length(glm::max(glm::abs(p - centre) - extent, glm::vec3(0)));
  }
  // The same, over the ground (heights ignored).
  float flatDistance(const glm::vec3& p) const {
    const glm::vec2 d = glm::max(
        glm::abs(glm::vec2(p.x - centre.x, p.z - centre.z)) - glm::vec2(extent.x, extent.z),
        glm::vec2(0));
    return glm::length(d);
  }
};

// Turns an RGBA picture of `w` x `h` upside down, in place.
void flipRows(unsigned char* px, int w, int h) {
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<unsigned char> swap(row);
  for (int y = 0; y < h / 2; ++y) {
    unsigned char* a = px + static_cast<size_t>(y) * row;
    unsigned char* b = px + static_cast<size_t>(h - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
}

// One vertex as the driver keeps it (28 bytes; a software rasteriser keeps it in system memory):
// the position and texture coordinates as floats (the city's coordinates run to kilometres and
// its UVs to hundreds of repeats), the normal as signed bytes and the colour as bytes.
struct PackedVertex {
  float position[3];
  std::int8_t normal[4];
  float uv[2];
  std::uint8_t color[4];
};
static_assert(sizeof(PackedVertex) == 28);

std::int8_t snorm8(float x) {
  return static_cast<std::int8_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 127.0f));
}
std::uint8_t unorm8(float x) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f));
}

// The lit program's stages with variant's settings: bit 0 TEXTURED, bit 1 SHADOWS.
std::string litSource(int variant, const char* stage) {
  return std::string("#version 330 core\n#define SHADOWS ") + ((variant & 2) ? "1" : "0") +
         "\n#define TEXTURED " + ((variant & 1) ? "1" : "0") + "\n" + stage;
}

// How many triangles of near-first draws go to the rasteriser at a time.
constexpr long long kTrianglesPerFlush = 6000;

bool isTextured(const eng::Material* m) {
  return m && (!m->mainTexture.empty() || !m->topTexture.empty());
}

}  // namespace

SceneRenderer::SceneRenderer(std::string assetRoot, bool releaseMeshData)
    : assetRoot_(std::move(assetRoot)),
      releaseMeshData_(releaseMeshData),
      lit_{GlProgram(litSource(0, kLitVertex).c_str(), litSource(0, kLitFragment).c_str()),
           GlProgram(litSource(1, kLitVertex).c_str(), litSource(1, kLitFragment).c_str()),
           GlProgram(litSource(2, kLitVertex).c_str(), litSource(2, kLitFragment).c_str()),
           GlProgram(litSource(3, kLitVertex).c_str(), litSource(3, kLitFragment).c_str())},
      depth_(kDepthVertex, kDepthFragment),
      sky_(kSkyVertex, kSkyFragment) {
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &instanceVbo_);
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const unsigned char px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Anisotropic filtering where the driver has it in hardware: a software rasteriser pays for it
  // with every textured pixel (three times the frame time on llvmpipe), so it is left off there.
  const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const bool software = rendererName && (std::strstr(rendererName, "llvmpipe") ||
                                         std::strstr(rendererName, "softpipe") ||
                                         std::strstr(rendererName, "swrast"));
  GLint extensions = 0;
  if (!software) glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions; ++i) {
    const char* e =
        reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e && (std::strcmp(e, "GL_EXT_texture_filter_anisotropic") == 0 ||
              std::strcmp(e, "GL_ARB_texture_filter_anisotropic") == 0))
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maxAnisotropy_);
  }
  for (const GlProgram& p : lit_) {
    p.use();
    glUniform1i(p.uniform("uTexture"), 0);
    glUniform1i(p.uniform("uShadowMap"), 2);
  }
  glUseProgram(0);
}

SceneRenderer::~SceneRenderer() {
  for (auto& [name, m] : meshes_) release(m);
  for (auto& [name, t] : textures_)
    if (t != white_) glDeleteTextures(1, &t);
  glDeleteTextures(1, &white_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (targetFbo_) {
    glDeleteFramebuffers(1, &targetFbo_);
    glDeleteRenderbuffers(2, targetBuffers_);
  }
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &skyVao_);
}

void SceneRenderer::release(GpuMesh& m) {
  for (GpuMesh::LookColours& l : m.looks) {
    glDeleteBuffers(1, &l.vbo);
    glDeleteVertexArrays(1, &l.vao);
  }
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ebo);
  glDeleteVertexArrays(1, &m.vao);
  m = {};
}

SceneRenderer::GpuMesh SceneRenderer::upload(const eng::Mesh& mesh, bool boxUv) {
  std::vector<PackedVertex> v(mesh.vertexCount());
  for (size_t i = 0; i < mesh.vertexCount(); ++i) {
    const eng::Vec3 p = mesh.positions[i];
    const eng::Vec3 n = mesh.normals.empty() ? eng::Vec3{0, 1, 0} : mesh.normals[i];
    const eng::Vec2 uv = mesh.uvs.empty() ? eng::Vec2{} : mesh.uvs[i];
    const eng::Color c = mesh.colors.empty() ? eng::Color::white() : mesh.colors[i];
    v[i] = {{p.x, p.y, p.z},
            {snorm8(n.x), snorm8(n.y), snorm8(n.z), 0},
            {uv.x, uv.y},
            {unorm8(c.r), unorm8(c.g), unorm8(c.b), unorm8(c.a)}};
  }
  GpuMesh g;
  g.boxUv = boxUv;
  g.twoSided = mesh.twoSided;
  g.subMeshes = mesh.subMeshes;
  // Faces that look up go to the end of their sub-mesh (see topFirst).
  std::vector<std::uint32_t> indices = mesh.indices;
  for (const eng::SubMesh& sm : mesh.subMeshes) {
    std::vector<std::uint32_t> sides, tops;
    for (uint32_t i = sm.firstIndex; i + 2 < sm.firstIndex + sm.indexCount; i += 3) {
      const uint32_t* t = &mesh.indices[i];
      const bool up = boxUv && !mesh.normals.empty() && mesh.normals[t[0]].y > 0.7f &&
                      mesh.normals[t[1]].y > 0.7f && mesh.normals[t[2]].y > 0.7f;
      (up ? tops : sides).insert((up ? tops : sides).end(), t, t + 3);
    }
    std::copy(sides.begin(), sides.end(), indices.begin() + sm.firstIndex);
    std::copy(tops.begin(), tops.end(), indices.begin() + sm.firstIndex + sides.size());
    g.topFirst.push_back(sm.firstIndex + static_cast<uint32_t>(sides.size()));
    eng::Bounds b;
    for (uint32_t i = sm.firstIndex; i < sm.firstIndex + sm.indexCount; ++i)
      b.add(mesh.positions[mesh.indices[i]]);
    g.subBounds.push_back(b);
  }
  g.bounds = mesh.bounds;
  if (g.bounds.empty())
    for (const auto& p : mesh.positions) g.bounds.add(p);
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(PackedVertex)), v.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &g.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = sizeof(PackedVertex);
  // The vertex attributes of the bound vertex array: all from `vbo`, or, with `colours`, the
  // colour from that buffer of one RGBA8 colour a vertex.
  auto attributes = [&](GLuint colours) {
    auto attribute = [&](GLuint a, GLint size, GLenum type, bool normalised, GLsizei step,
                         size_t offset) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, size, type, normalised ? GL_TRUE : GL_FALSE, step,
                            reinterpret_cast<const void*>(offset));
    };
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    attribute(0, 3, GL_FLOAT, false, stride, offsetof(PackedVertex, position));
    attribute(1, 3, GL_BYTE, true, stride, offsetof(PackedVertex, normal));
    attribute(2, 2, GL_FLOAT, false, stride, offsetof(PackedVertex, uv));
    if (colours) {
      glBindBuffer(GL_ARRAY_BUFFER, colours);
      attribute(3, 4, GL_UNSIGNED_BYTE, true, 4, 0);
    } else {
      attribute(3, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(PackedVertex, color));
    }
    for (GLuint a = 4; a < 8; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  };
  attributes(0);
  for (const auto& [look, colors] : mesh.lookColors) {
    std::vector<std::uint8_t> c(colors.size() * 4);
    for (size_t i = 0; i < colors.size(); ++i) {
      const std::uint8_t rgba[4] = {unorm8(colors[i].r), unorm8(colors[i].g), unorm8(colors[i].b),
                                    unorm8(colors[i].a)};
      std::memcpy(&c[i * 4], rgba, 4);
    }
    GpuMesh::LookColours& l = g.looks.emplace_back();
    l.look = look;
    glGenBuffers(1, &l.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, l.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.size()), c.data(), GL_STATIC_DRAW);
    glGenVertexArrays(1, &l.vao);
    glBindVertexArray(l.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    attributes(l.vbo);
  }
  glBindVertexArray(0);
  return g;
}

const SceneRenderer::GpuMesh& SceneRenderer::mesh(eng::World& world, const std::string& name) {
  auto* library = world.service<eng::MeshLibrary>();
  auto it = meshes_.find(name);
  if (it != meshes_.end()) {
    // A library mesh that was replaced or removed is uploaded again.
    if (!it->second.serial || !library || library->revision() == libraryRevision_)
      return it->second;
    if (library->serial(name) == it->second.serial) return it->second;
    release(it->second);
    meshes_.erase(it);
  }
  // Uploaded from the library (and, with releaseMeshData_, the library's lists let go).
  auto fromLibrary = [&](const eng::Mesh& m) {
    GpuMesh g = upload(m, false);
    g.serial = library->serial(name);
    if (releaseMeshData_) library->releaseVertexData(name);
    return g;
  };
  GpuMesh g;
  if (eng::Renderer::isPrimitive(name)) {
    g = upload(primitiveMesh(name), true);
  } else if (eng::MeshRef m = library ? library->find(name) : nullptr;
             m && m->triangleCount() > 0) {
    g = fromLibrary(*m);
  } else if (m && library->released(name)) {
    // Given up by an earlier window's renderer: nothing left to upload.
    if (reported_.insert(name).second)
      world.console().error("mesh " + name +
                            ": its vertex data was released after an earlier upload; not drawn");
  } else {
    // A model file, relative to the asset folder: loaded once into the library, so headless
    // code and later renderers see the same mesh. A file that does not load is refused with its
    // reason, and the object shows as a box in its material's colour.
    namespace fs = std::filesystem;
    const std::string path = fs::path(name).is_absolute() || assetRoot_.empty()
                                 ? name
                                 : (fs::path(assetRoot_) / name).string();
    eng::Mesh loaded;
    std::string error;
    if (eng::loadModelFile(path, loaded, error)) {
      if (library) {
        library->define(name, std::move(loaded));
        g = fromLibrary(*library->find(name));
      } else {
        g = upload(loaded, false);
      }
    } else {
      if (reported_.insert(name).second)
        world.console().error("model " + error + "; drawn as a box until it loads");
      g = upload(primitiveMesh("cube"), true);
    }
  }
  return meshes_.emplace(name, std::move(g)).first->second;
}

GLuint SceneRenderer::texture(eng::World& world, const std::string& name) {
  if (name.empty()) return white_;
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  GLuint id = white_;
  auto* registry = world.service<eng::TextureRegistry>();
  const eng::Texture* t = registry ? registry->find(name) : nullptr;
  std::string why;
  if (!t || t->file.empty()) {
    why = "no texture of that name in the material table";
  } else {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(t->file.c_str(), &w, &h, &n, 4);
    if (!px) {
      why = t->file + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
    } else {
      // A PNG's first row is the picture's top; the driver's first row is t = 0, the bottom of
      // the texture coordinates (which run up the picture, see tools/make_textures.cpp).
      flipRows(px, w, h);
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      // The pictures are sRGB; the shader squares what it samples (cheaper than an sRGB
      // format on a software rasteriser, and the same gamma of 2 as the rest of the lighting).
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
      stbi_image_free(px);
      glGenerateMipmap(GL_TEXTURE_2D);
      // Bilinear within the nearest mipmap level: half the texel reads of trilinear filtering,
      // which a software rasteriser feels in every pixel.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      if (maxAnisotropy_ > 1)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, std::min(maxAnisotropy_, 4.0f));
    }
  }
  if (!why.empty() && reported_.insert("texture:" + name).second)
    world.console().error("texture " + name + ": " + why + "; drawn untextured");
  textures_.emplace(name, id);
  return id;
}

void SceneRenderer::ensureShadowMap(int size) {
  if (size == shadowSize_) return;
  if (!shadowTex_) glGenTextures(1, &shadowTex_);
  if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // 16 bits of depth: steps of 6 mm over the light's 400 m, and half the bytes a software
  // rasteriser clears and reads every frame that 24 bits (stored in 32) take.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
#ifdef __EMSCRIPTEN__
  // No border colour in OpenGL ES: the map's edge texels stretch out instead (the shadow pass
  // leaves them lit unless a caster reaches the map's rim).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#else
  // Outside the map is in the sun.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float border[4] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
#endif
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  shadowSize_ = size;
}

eng::Camera* SceneRenderer::viewCamera(const eng::World& world) {
  // The camera drawn on top is the one seen: the highest depth among the enabled cameras (a
  // cut-scene shot over the driving camera); at equal depth the main camera, else the first.
  eng::Camera* best = nullptr;
  world.forEachOfType<eng::Camera>([&](eng::Camera* c) {
    if (!c->isActiveAndEnabled() || isInset(*c)) return;
    if (!best || c->depth > best->depth ||
        (c->depth == best->depth && c->gameObject().compareTag("MainCamera") &&
         !best->gameObject().compareTag("MainCamera")))
      best = c;
  });
  return best;
}

bool SceneRenderer::isInset(const eng::Camera& c) {
  const auto& vp = c.viewport;
  return vp.x > 0 || vp.y > 0 || vp.width < 1 || vp.height < 1;
}

void SceneRenderer::insetCameras(const eng::World& world, std::vector<eng::Camera*>& insets) {
  insets.clear();
  world.forEachOfType<eng::Camera>([&](eng::Camera* c) {
    if (c->isActiveAndEnabled() && isInset(*c)) insets.push_back(c);
  });
  std::stable_sort(insets.begin(), insets.end(),
                   [](const eng::Camera* a, const eng::Camera* b) { return a->depth < b->depth; });
}

eng::Color SceneRenderer::skyColor(const eng::World& world, const eng::Camera* camera) {
  auto* rs = world.service<eng::RenderSettings>();
  // A camera with a background colour of its own (a menu's) keeps it; otherwise the look's sky.
  if (camera && !(camera->backgroundColor == eng::Camera{}.backgroundColor) && !(rs && rs->skybox))
    return camera->backgroundColor;
  return (rs ? rs->activeLook() : eng::findLook("day")).skyHorizon;
}

bool SceneRenderer::drawsSky(const eng::World& world, const eng::Camera& camera) {
  auto* settings = world.service<eng::RenderSettings>();
  return !(skyColor(world, &camera) == camera.backgroundColor && !(settings && settings->skybox) &&
           !(camera.backgroundColor == eng::Camera{}.backgroundColor));
}

void SceneRenderer::bindMaterial(const eng::Material* m, eng::World& world, const GlProgram& p) {
  const eng::Color c = m ? m->color : eng::Color::white();
  const glm::vec3 lc = linear(c);
  glUniform4f(p.uniform("uColor"), lc.r, lc.g, lc.b, c.a);
  const glm::vec3 e = m ? linear(m->emission) : glm::vec3(0);
  glUniform3f(p.uniform("uEmission"), e.r, e.g, e.b);
  glUniform2f(p.uniform("uTiling"), m ? m->tiling.x : 1, m ? m->tiling.y : 1);
  glBindTexture(GL_TEXTURE_2D, texture(world, m ? m->mainTexture : std::string()));
}

void SceneRenderer::drawBatches(const std::vector<Item>& items, const GlProgram* programs,
                                bool withMaterials, eng::World& world, Order order, Faces faces) {
  // One upload of every instance matrix, then one draw per run of equal mesh, sub-mesh and
  // material.
  instances_.resize(items.size() * 16);
  for (size_t i = 0; i < items.size(); ++i)
    std::memcpy(&instances_[i * 16], glm::value_ptr(items[i].model), 16 * sizeof(float));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t bytes = instances_.size() * sizeof(float);
  // A fresh store each time (the driver need not wait for the last frame's draws); it grows
  // by doubling, so a steady scene reuses its size.
  if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

  runs_.clear();
  for (size_t i = 0; i < items.size();) {
    const Item& it = items[i];
    Run run{i, i + 1, it.depth};
    while (run.end < items.size() && items[run.end].mesh == it.mesh &&
           items[run.end].vao == it.vao && items[run.end].subMesh == it.subMesh &&
           (!withMaterials ||
            (items[run.end].material == it.material && items[run.end].shadowed == it.shadowed)) &&
           (faces == Faces::Both || items[run.end].mirrored == it.mirrored))
      run.depth = std::min(run.depth, items[run.end++].depth);
    runs_.push_back(run);
    i = run.end;
  }
  // Near first: a software rasteriser skips the pixels that fail the depth test before it
  // shades them, so what is drawn first should hide the most.
  if (order == Order::NearFirst)
    std::sort(runs_.begin(), runs_.end(),
              [](const Run& a, const Run& b) { return a.depth < b.depth; });

  const GlProgram* program = nullptr;
  GLint boxUv = -1;
  const eng::Material* bound = nullptr;
  bool first = true;
  // Faces wind clockwise seen from their front (the world is left-handed), a mirrored object's
  // the other way round. Skipping the backs halves what a closed shape gives the rasteriser.
  int culling = -1;  // -1 unset, 0 off, 1 backs of clockwise fronts, 2 of anticlockwise ones
  auto cull = [&culling](int want) {
    if (want == culling) return;
    if (want == 0) {
      glDisable(GL_CULL_FACE);
    } else {
      if (culling <= 0) glEnable(GL_CULL_FACE);
      glFrontFace(want == 1 ? GL_CW : GL_CCW);
    }
    culling = want;
  };
  // A software rasteriser starts on the draws it is handed only at a flush; without one it waits
  // for the whole frame while the vertices are set up, then rasterises it all at once (and, with
  // as many rasteriser threads as cores, a frame now and then takes half as long again). Handing
  // it the nearest draws early lets it work while the rest are set up; a GPU takes the flushes
  // as hints.
  long long nextFlush = stats_.triangles + kTrianglesPerFlush;
  for (const Run& run : runs_) {
    if (order == Order::NearFirst && stats_.triangles >= nextFlush) {
      glFlush();
      nextFlush = stats_.triangles + kTrianglesPerFlush;
    }
    const Item& it = items[run.first];
    const size_t count = run.end - run.first;
    cull(faces == Faces::Both || it.mesh->twoSided ? 0 : it.mirrored ? 2 : 1);
    // Untextured materials draw with programs[0], textured ones with programs[1]; shadowed
    // draws with the two after those.
    const GlProgram* want =
        &programs[withMaterials ? (it.shadowed ? 2 : 0) + (isTextured(it.material) ? 1 : 0) : 0];
    if (want != program) {
      program = want;
      program->use();
      boxUv = program->uniform("uBoxUv");
      first = true;
    }
    if (withMaterials && (first || it.material != bound)) {
      bindMaterial(it.material, world, *program);
      bound = it.material;
      first = false;
    }
    if (boxUv >= 0) glUniform1i(boxUv, it.mesh->boxUv ? 1 : 0);
    glBindVertexArray(it.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(
          4 + c, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
          reinterpret_cast<const void*>((run.first * 16 + c * 4) * sizeof(float)));
    const eng::SubMesh& s = it.mesh->subMeshes[it.subMesh];
    const uint32_t top = it.mesh->topFirst[it.subMesh];
    const eng::Material* m = withMaterials ? it.material : nullptr;
    if (m && !m->topTexture.empty() && top < s.firstIndex + s.indexCount) {
      // A block with a roof of its own: the sides, then the top with the top texture.
      drawRange(s.firstIndex, top - s.firstIndex, count);
      glBindTexture(GL_TEXTURE_2D, texture(world, m->topTexture));
      drawRange(top, s.firstIndex + s.indexCount - top, count);
      bound = nullptr;
      first = true;
    } else {
      drawRange(s.firstIndex, s.indexCount, count);
    }
  }
  cull(0);
}

void SceneRenderer::drawRange(uint32_t first, uint32_t count, size_t instances) {
  if (count == 0) return;
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(first * sizeof(std::uint32_t)),
                          static_cast<GLsizei>(instances));
  ++stats_.drawCalls;
  stats_.triangles += static_cast<long long>(count / 3) * static_cast<long long>(instances);
}

void SceneRenderer::drawSky(const eng::Look& look, const glm::mat4& invViewProj,
                            const glm::vec3& camPos) {
  sky_.use();
  glUniformMatrix4fv(sky_.uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(invViewProj));
  glUniform3f(sky_.uniform("uCameraPos"), camPos.x, camPos.y, camPos.z);
  auto set = [&](const char* u, eng::Color c) {
    glm::vec3 l = linear(c);
    glUniform3f(sky_.uniform(u), l.r, l.g, l.b);
  };
  set("uTop", look.skyTop);
  set("uHorizon", look.skyHorizon);
  set("uGround", look.skyGround);
  set("uSunColor", look.sunColor);
  set("uSunFogColor", eng::Color{(look.skyHorizon.r + look.sunColor.r) * 0.5f,
                                 (look.skyHorizon.g + look.sunColor.g) * 0.5f,
                                 (look.skyHorizon.b + look.sunColor.b) * 0.5f, 1});
  const eng::Vec3 d = eng::sunDirection(look);
  glUniform3f(sky_.uniform("uSunDir"), d.x, d.y, d.z);
  glUniform1f(sky_.uniform("uSunDisk"), look.sunDiskSize);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  ++stats_.triangles;
  glDepthMask(GL_TRUE);
}

void SceneRenderer::ensureTarget(int width, int height) {
  if (width == targetWidth_ && height == targetHeight_) return;
  if (!targetFbo_) {
    glGenFramebuffers(1, &targetFbo_);
    glGenRenderbuffers(2, targetBuffers_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, targetBuffers_[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, targetBuffers_[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            targetBuffers_[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                            targetBuffers_[1]);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  targetWidth_ = width;
  targetHeight_ = height;
}

void SceneRenderer::releaseStaleMeshes(const eng::MeshLibrary& library) {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.serial && library.serial(it->first) != it->second.serial) {
      release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::draw(eng::World& world, int width, int height) {
  // The driver's copies of library meshes that were removed or replaced (a scene's city gone
  // with its scene) go before anything new is uploaded.
  if (auto* library = world.service<eng::MeshLibrary>();
      library && library->revision() != libraryRevision_)
    releaseStaleMeshes(*library);
  auto* settings = world.service<eng::RenderSettings>();
  quality_ = settings ? settings->activeQuality(world.service<eng::PreferenceStore>())
                      : eng::RenderQuality::High;
  // Low quality draws the world at a smaller size and stretches it over the window: most of a
  // software rasteriser's time goes into shading pixels. The UI is drawn after, at full size.
  const float scale = quality_ == eng::RenderQuality::Low ? kLowRenderScale : 1.0f;
  if (scale >= 1) {
    outFbo_ = 0;
    drawWorld(world, width, height);
    return;
  }
  const int sw = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
  const int sh = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
  ensureTarget(sw, sh);
  outFbo_ = targetFbo_;
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  drawWorld(world, sw, sh);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

void SceneRenderer::drawWorld(eng::World& world, int width, int height) {
  stats_ = {};
  eng::Camera* camera = viewCamera(world);
  const eng::Color sky = skyColor(world, camera);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(sky.r, sky.g, sky.b, 1);
  // The sky is drawn over every pixel the world leaves: only the depth needs clearing then
  // (a software rasteriser writes every cleared pixel).
  glClear(camera && drawsSky(world, *camera) ? GL_DEPTH_BUFFER_BIT
                                             : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera) drawView(world, *camera, width, height, false);
  // Cameras that fill only part of the screen (a minimap) draw over the view, each in its own
  // cleared rectangle and without shadows.
  insetCameras(world, insets_);
  for (eng::Camera* inset : insets_) drawView(world, *inset, width, height, true);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
}

void SceneRenderer::drawView(eng::World& world, eng::Camera& cameraRef, int width, int height,
                             bool inset) {
  eng::Camera* camera = &cameraRef;
  auto* settings = world.service<eng::RenderSettings>();
  const eng::Look& look = settings ? settings->activeLook() : eng::findLook("day");
  const eng::Color sky = inset ? camera->backgroundColor : skyColor(world, camera);
  const auto& vp = camera->viewport;
  int vx = static_cast<int>(vp.x * static_cast<float>(width));
  int vy = static_cast<int>(vp.y * static_cast<float>(height));
  int vw = std::max(1, static_cast<int>(vp.width * static_cast<float>(width)));
  int vh = std::max(1, static_cast<int>(vp.height * static_cast<float>(height)));
  if (inset) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  const glm::mat4 view = viewMatrix(*camera);
  const glm::mat4 viewProj =
      projectionMatrix(*camera, static_cast<float>(vw) / static_cast<float>(vh)) * view;
  const eng::Vec3 camPosE = camera->gameObject().position();
  const glm::vec3 camPos(camPosE.x, camPosE.y, camPosE.z);
  const bool ownBackground = inset || !drawsSky(world, *camera);

  // Low quality sees less far; the haze closes the view before the cut.
  const float viewScale = quality_ == eng::RenderQuality::Low ? 0.6f : 1.0f;
  const float fogEnd = look.fogEnd * viewScale, fogStart = look.fogStart * viewScale;
  const float drawDistance = std::min(camera->farClip, fogEnd * 1.05f);

  // The sun's shadow map: an orthographic view along the sun over the range ahead of the
  // camera, moved in whole texels so edges do not crawl as the camera moves.
  const int shadowSize = inset                                    ? 0
                         : quality_ == eng::RenderQuality::High   ? 1536
                         : quality_ == eng::RenderQuality::Medium ? 1024
                                                                  : 0;
  // Texels a metre: 12.8 at high, 9.3 at medium. The map is cleared and filled every frame, so
  // its size is paid for on every frame.
  const float shadowRadius = quality_ == eng::RenderQuality::High ? 60.0f : 55.0f;
  const eng::Vec3 fwd = camera->gameObject().forward();
  glm::vec3 flatFwd(fwd.x, 0, fwd.z);
  flatFwd = glm::length(flatFwd) > 1e-3f ? glm::normalize(flatFwd) : glm::vec3(0, 0, 1);
  const glm::vec3 shadowCentre = glm::vec3(camPos.x, 0, camPos.z) + flatFwd * (shadowRadius * 0.6f);
  const eng::Vec3 sunE = eng::sunDirection(look);
  const glm::vec3 sun(sunE.x, sunE.y, sunE.z);
  glm::mat4 lightViewProj(1.0f), shadowMatrix(1.0f);
  if (shadowSize > 0) {
    const eng::Quat rot = eng::Quat::lookRotation(
        sunE, std::fabs(sunE.y) > 0.99f ? eng::Vec3::forward() : eng::Vec3::up());
    const glm::mat4 lightRot = glm::inverse(rotationMatrix(rot));
    glm::vec3 c = glm::vec3(lightRot * glm::vec4(shadowCentre, 1));
    const float texel = 2 * shadowRadius / static_cast<float>(shadowSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float depthRange = 400;
    const glm::mat4 proj =
        glm::orthoLH_NO(c.x - shadowRadius, c.x + shadowRadius, c.y - shadowRadius,
                        c.y + shadowRadius, c.z - depthRange * 0.5f, c.z + depthRange * 0.5f);
    lightViewProj = proj * lightRot;
    // Clip space to shadow-map coordinates, moved a little towards the light against acne.
    glm::mat4 toMap(0.5f);
    toMap[3] = glm::vec4(0.5f, 0.5f, 0.5f - 2.5f / static_cast<float>(shadowSize), 1);
    shadowMatrix = toMap * lightViewProj;
  }

  // Gather what is seen, and what casts a shadow into the shadow map (culled against the
  // light's box, so only what can darken the mapped square is drawn into it).
  const Frustum frustum(viewProj), lightFrustum(lightViewProj);
  // Far versions take over sooner when the view is shorter.
  const float farScale = viewScale;
  auto* shaders = world.service<eng::ShaderRegistry>();
  auto* library = world.service<eng::MeshLibrary>();
  auto* materials = world.service<eng::MaterialLibrary>();
  opaque_.clear();
  transparent_.clear();
  casters_.clear();
  world.forEachOfType<eng::Renderer>([&](eng::Renderer* r) {
    if (!r->isActiveAndEnabled()) return;
    const GpuMesh* m = &mesh(world, r->mesh);
    if (m->subMeshes.empty()) return;
    const glm::mat4 model = modelMatrix(r->gameObject());
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    WorldBox box(m->bounds, model);
    const float near = box.distance(camPos);
    const bool seen = frustum.sees(box.centre, box.extent) && near < drawDistance;
    // Flat things (the ground, roads, markings) throw no shadow worth its cost.
    const bool casts = shadowSize > 0 && r->castShadows && box.extent.y > 0.15f &&
                       box.flatDistance(shadowCentre) < shadowRadius * 1.5f &&
                       lightFrustum.sees(box.centre, box.extent);
    if (!seen && !casts) {
      ++stats_.culled;
      return;
    }
    // Beyond its far distance, the renderer's cheap version is drawn instead; a map seen from
    // above has no use for the details.
    const std::vector<eng::MaterialRef>* slots = &r->materials;
    if (!r->farMesh.empty() && (inset || near > r->farDistance * farScale)) {
      if (const GpuMesh& far = mesh(world, r->farMesh); !far.subMeshes.empty()) {
        m = &far;
        slots = &r->farMaterials;
        ++stats_.far;
      }
    }
    if (seen) ++stats_.renderers;
    const GLuint vao = m->vaoFor(look.name);
    for (uint32_t s = 0; s < m->subMeshes.size(); ++s) {
      if (m->subMeshes[s].indexCount == 0) continue;
      // A sub-mesh without a material slot of its own takes the last one.
      const eng::Material* mat =
          slots->empty() ? nullptr : (*slots)[std::min<size_t>(s, slots->size() - 1)].get();
      // The look's own version of the material (the snow look's grass is snow).
      if (mat && !mat->lookVariants.empty() && materials)
        if (auto v = mat->lookVariants.find(std::string_view(look.name));
            v != mat->lookVariants.end())
          if (auto variant = materials->find(v->second)) mat = variant.get();
      const bool blended = isTransparent(mat, shaders);
      const WorldBox part(m->subBounds[s], model);
      // Only what lies within the mapped square can be darkened; the rest is shaded without the
      // shadow lookup, as are materials that take no shadows.
      const bool shadowed = shadowSize > 0 && (!mat || mat->receiveShadows) &&
                            lightFrustum.sees(part.centre, part.extent);
      if (blended) {
        // Far to near by the centre, so nearer glass blends over farther.
        if (seen && mat->color.a > 0 && frustum.sees(part.centre, part.extent))
          transparent_.push_back(
              {m, vao, s, mat, model, (view * glm::vec4(part.centre, 1)).z, shadowed, mirrored});
        continue;
      }
      // Opaque parts go near to far by their nearest point: what is in front hides the rest
      // before it is shaded.
      if (seen && frustum.sees(part.centre, part.extent))
        opaque_.push_back({m, vao, s, mat, model, part.distance(camPos), shadowed, mirrored});
      if (casts) casters_.push_back({m, m->vao, s, mat, model, 0, false, mirrored});
    }
  });
  stats_.opaque = static_cast<int>(opaque_.size());
  if (library) libraryRevision_ = library->revision();
  auto byBatch = [](const Item& a, const Item& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    if (a.material != b.material) return a.material < b.material;
    if (a.shadowed != b.shadowed) return a.shadowed < b.shadowed;
    return a.mirrored < b.mirrored;
  };
  std::sort(opaque_.begin(), opaque_.end(), byBatch);
  std::sort(casters_.begin(), casters_.end(), [](const Item& a, const Item& b) {
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.subMesh < b.subMesh;
  });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Item& a, const Item& b) { return a.depth > b.depth; });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (shadowSize > 0) {
    ensureShadowMap(shadowSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth_.use();
    glUniformMatrix4fv(depth_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const int before = stats_.drawCalls;
    drawBatches(casters_, &depth_, false, world, Order::AsSorted, Faces::Both);
    stats_.shadowDrawCalls = stats_.drawCalls - before;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
  }
  glViewport(vx, vy, vw, vh);

  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowSize ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
  // The scene's ambient colour scales the look's hemisphere light (0.4 grey is neutral).
  const eng::Color amb = settings ? settings->ambientLight : eng::Color{0.4f, 0.4f, 0.4f, 1};
  const glm::vec3 ambScale = glm::vec3(amb.r, amb.g, amb.b) / 0.4f;
  const glm::vec3 fogColor = ownBackground ? linear(sky) : linear(look.skyHorizon);
  // The lit programs (untextured and textured, without and with shadows), with the same uniforms.
  for (int v = 0; v < (shadowSize > 0 ? 4 : 2); ++v) {
    const GlProgram& p = lit_[v];
    p.use();
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    auto set = [&](const char* u, glm::vec3 x) { glUniform3f(p.uniform(u), x.x, x.y, x.z); };
    set("uSunDir", sun);
    set("uSunColor", linear(look.sunColor) * look.sunIntensity);
    set("uAmbientSky", linear(look.ambientSky) * ambScale);
    set("uAmbientGround", linear(look.ambientGround) * ambScale);
    set("uFogColor", fogColor);
    glUniform2f(p.uniform("uFog"), fogStart, 1.0f / std::max(fogEnd - fogStart, 1.0f));
    set("uCameraPos", camPos);
  }

  glDepthMask(GL_TRUE);
  drawBatches(opaque_, lit_, true, world, Order::NearFirst, Faces::Front);
  // The sky after the opaque world: only the pixels nothing covers are shaded.
  if (!ownBackground) drawSky(look, glm::inverse(viewProj), camPos);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawBatches(transparent_, lit_, true, world, Order::AsSorted, Faces::Both);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  glViewport(0, 0, width, height);
}

}  // namespace backend
