#include "backend/scene_renderer.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "backend/primitive_meshes.h"
#include "backend/scene_matrices.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_registry.h"

namespace backend {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProj * w;
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uAmbient;
uniform vec3 uSky;
uniform vec3 uCameraPos;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 lit = uColor.rgb * (uAmbient + vec3(0.8) * diffuse);
  // A light haze towards the sky colour gives distance.
  float haze = 1.0 - exp(-0.004 * length(vWorld - uCameraPos));
  fragColor = vec4(mix(lit, uSky, haze * 0.7), uColor.a);
}
)";

// The sun: from above, slightly from the left and behind the usual camera.
const eng::Vec3 kLightDirection =
    (eng::Quat::euler(50, -30, 0) * eng::Vec3::forward()).normalized();

struct DrawItem {
  const eng::Renderer* renderer;
  glm::mat4 model;
  eng::Color color;
  float depth;
};

}  // namespace

SceneRenderer::SceneRenderer() : program_(kVertex, kFragment) {}

SceneRenderer::~SceneRenderer() {
  for (auto& [name, m] : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
  }
}

const SceneRenderer::GpuMesh& SceneRenderer::mesh(const std::string& name) {
  // Model files are not loaded yet: they draw as a unit cube, so the object is still seen.
  const std::string key = eng::Renderer::isPrimitive(name) ? name : "cube";
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;
  MeshData data = buildPrimitive(key);
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
               data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  m.count = static_cast<GLsizei>(data.indices.size());
  return meshes_.emplace(key, m).first->second;
}

eng::Camera* SceneRenderer::viewCamera(const eng::World& world) {
  // The camera drawn on top is the one seen: the highest depth among the enabled cameras (a
  // cut-scene shot over the driving camera); at equal depth the main camera, else the first.
  eng::Camera* best = nullptr;
  for (eng::Camera* c : world.findAllOfType<eng::Camera>()) {
    if (!c->isActiveAndEnabled() || isInset(*c)) continue;
    if (!best || c->depth > best->depth ||
        (c->depth == best->depth && c->gameObject().compareTag("MainCamera") &&
         !best->gameObject().compareTag("MainCamera")))
      best = c;
  }
  return best;
}

eng::Color SceneRenderer::skyColor(const eng::World& world, const eng::Camera* camera) {
  if (auto* rs = world.service<eng::RenderSettings>(); rs && rs->skybox) return rs->skybox->color;
  return camera ? camera->backgroundColor : eng::Color{0.19f, 0.30f, 0.47f, 1};
}

bool SceneRenderer::isInset(const eng::Camera& c) {
  const auto& vp = c.viewport;
  return vp.x > 0 || vp.y > 0 || vp.width < 1 || vp.height < 1;
}

std::vector<eng::Camera*> SceneRenderer::insetCameras(const eng::World& world) {
  std::vector<eng::Camera*> insets;
  for (eng::Camera* c : world.findAllOfType<eng::Camera>())
    if (c->isActiveAndEnabled() && isInset(*c)) insets.push_back(c);
  std::stable_sort(insets.begin(), insets.end(),
                   [](const eng::Camera* a, const eng::Camera* b) { return a->depth < b->depth; });
  return insets;
}

void SceneRenderer::draw(eng::World& world, int width, int height) {
  lastDrawn_ = 0;
  eng::Camera* camera = viewCamera(world);
  eng::Color sky = skyColor(world, camera);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera) drawView(world, *camera, width, height, sky);
  // Cameras that fill only part of the screen (a minimap) draw over the view, each in its own
  // cleared rectangle.
  for (eng::Camera* inset : insetCameras(world)) drawView(world, *inset, width, height, sky);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
}

void SceneRenderer::drawView(eng::World& world, eng::Camera& cameraRef, int width, int height,
                             eng::Color sky) {
  eng::Camera* camera = &cameraRef;
  const auto& vp = camera->viewport;
  int vx = static_cast<int>(vp.x * static_cast<float>(width));
  int vy = static_cast<int>(vp.y * static_cast<float>(height));
  int vw = std::max(1, static_cast<int>(vp.width * static_cast<float>(width)));
  int vh = std::max(1, static_cast<int>(vp.height * static_cast<float>(height)));
  glViewport(vx, vy, vw, vh);
  if (isInset(*camera)) {
    const eng::Color bg = camera->backgroundColor;
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  const glm::mat4 view = viewMatrix(*camera);
  const glm::mat4 viewProj =
      projectionMatrix(*camera, static_cast<float>(vw) / static_cast<float>(vh)) * view;

  auto* shaders = world.service<eng::ShaderRegistry>();
  std::vector<DrawItem> opaque, transparent;
  for (eng::Renderer* r : world.findAllOfType<eng::Renderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    eng::Color color = eng::Color::white();
    bool isTransparent = false;
    if (eng::Material* m = r->material().get()) {
      color = m->color;
      const eng::Shader* s = shaders ? shaders->find(m->shader) : nullptr;
      isTransparent = s ? s->transparent : m->shader == "Transparent/Diffuse";
    }
    glm::mat4 model = modelMatrix(r->gameObject());
    float depth = (view * model[3]).z;
    if (isTransparent) {
      if (color.a <= 0) continue;
      transparent.push_back({r, model, color, depth});
    } else {
      color.a = 1;
      opaque.push_back({r, model, color, depth});
    }
  }
  std::sort(transparent.begin(), transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

  program_.use();
  eng::Color ambient = eng::Color{0.4f, 0.4f, 0.4f, 1};
  if (auto* rs = world.service<eng::RenderSettings>()) ambient = rs->ambientLight;
  eng::Vec3 camPos = camera->gameObject().position();
  glUniformMatrix4fv(program_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3f(program_.uniform("uLightDir"), kLightDirection.x, kLightDirection.y,
              kLightDirection.z);
  glUniform3f(program_.uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
  glUniform3f(program_.uniform("uSky"), sky.r, sky.g, sky.b);
  glUniform3f(program_.uniform("uCameraPos"), camPos.x, camPos.y, camPos.z);
  const GLint uModel = program_.uniform("uModel"), uNormal = program_.uniform("uNormalMatrix"),
              uColor = program_.uniform("uColor");

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  auto drawAll = [&](const std::vector<DrawItem>& items) {
    for (const DrawItem& it : items) {
      const GpuMesh& m = mesh(it.renderer->mesh);
      glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(it.model)));
      glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(it.model));
      glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normal));
      glUniform4f(uColor, it.color.r, it.color.g, it.color.b, it.color.a);
      glBindVertexArray(m.vao);
      glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
      ++lastDrawn_;
    }
  };
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  drawAll(opaque);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawAll(transparent);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace backend
