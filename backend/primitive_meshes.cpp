/*
 * Generates vertex and index lists for a few simple solids and flat shapes from code alone. Each
 * shape function fills its own Builder, whose helpers append vertices and triangles to one growing
 * mesh, so several parts can share it. buildPrimitive picks the shape by name, and primitiveMesh
 * copies that result into the engine's mesh type with every triangle's winding reversed. Nothing
 * is cached: each call builds the mesh afresh.
 */
#include "backend/primitive_meshes.h"

#include <cmath>
#include <string>

namespace backend {

namespace {

constexpr float kPi = 3.14159265358979323846f;

struct Builder {
  MeshData mesh;

  // Appends one vertex and returns its index, read before the insert. The normal is scaled to unit
  // length, and a zero normal is stored as it is.
  std::uint32_t vertex(float x, float y, float z, float nx, float ny, float nz) {
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len > 0) nx /= len, ny /= len, nz /= len;
    auto index = static_cast<std::uint32_t>(mesh.vertexCount());
    mesh.vertices.insert(mesh.vertices.end(), {x, y, z, nx, ny, nz});
    return index;
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  // Corners must go round the outline in order; the shared diagonal runs from a to c.
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // A flat rectangle: `origin` plus `u` and `v` spans, facing `n`.
  void face(const float origin[3], const float u[3], const float v[3], const float n[3]) {
    std::uint32_t first = 0;
    // The corners come out as (0,0), (1,0), (1,1), (0,1) in u and v, so the outline never crosses
    // itself. For an anticlockwise front, u x v worked out by components must point against n: the
    // cube's back has X x Y = +Z and n = -Z.
    for (int i = 0; i < 4; ++i) {
      float su = (i == 1 || i == 2) ? 1.0f : 0.0f;
      float sv = (i >= 2) ? 1.0f : 0.0f;
      std::uint32_t idx =
          vertex(origin[0] + u[0] * su + v[0] * sv, origin[1] + u[1] * su + v[1] * sv,
                 origin[2] + u[2] * su + v[2] * sv, n[0], n[1], n[2]);
      if (i == 0) first = idx;
    }
    quad(first, first + 1, first + 2, first + 3);
  }
  // Rings of a body of revolution about Y: `profile` gives radius, height and the normal's
  // (radial, vertical) parts for each ring.
  struct Ring {
    float radius, y, nr, ny;
  };
  // Rings must run from bottom to top, or the walls wind the wrong way. Each ring repeats its
  // first position at the end, so 32 segments take 33 vertices and no index has to wrap round.
  void revolve(const std::vector<Ring>& rings, int segments) {
    // Indices start from the vertices already present, so a body can be added after other parts.
    auto base = static_cast<std::uint32_t>(mesh.vertexCount());
    for (const Ring& r : rings)
      for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float c = std::cos(a), sn = std::sin(a);
        vertex(r.radius * c, r.y, r.radius * sn, r.nr * c, r.ny, r.nr * sn);
      }
    auto stride = static_cast<std::uint32_t>(segments + 1);
    // Written as i + 1 < size because size - 1 would wrap round for an empty list.
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i)
      for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        std::uint32_t a = base + i * stride + s, b = a + stride;
        quad(a, a + 1, b + 1, b);
      }
  }
  // A flat disc at height y facing up (`up`) or down.
  void disc(float radius, float y, bool up, int segments) {
    std::uint32_t centre = vertex(0, y, 0, 0, up ? 1.0f : -1.0f, 0);
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      vertex(radius * std::cos(a), y, radius * std::sin(a), 0, up ? 1.0f : -1.0f, 0);
    }
    // Wound like every other face here, whichever way it looks.
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
      if (up)
        triangle(centre, centre + 1 + s, centre + 2 + s);
      else
        triangle(centre, centre + 2 + s, centre + 1 + s);
  }
};

MeshData cube() {
  Builder b;
  const float h = 0.5f;
  struct F {
    float o[3], u[3], v[3], n[3];
  };
  const F faces[] = {
      {{-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  // back (-Z)
      {{h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // front (+Z)
      {{-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},  // left
      {{h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},    // right
      {{-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // top
      {{-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  // bottom
  };
  for (const F& f : faces) b.face(f.o, f.u, f.v, f.n);
  return b.mesh;
}

MeshData sphere(float radius, float halfGap, int rings, int segments) {
  // A sphere split at the equator by `halfGap` above and below (a capsule when > 0).
  Builder b;
  std::vector<Builder::Ring> profile;
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);  // 0 at the bottom pole
    float phi = -kPi / 2 + kPi * t;
    float y = radius * std::sin(phi), r = radius * std::cos(phi);
    float shift = (i * 2 < rings) ? -halfGap : halfGap;
    // The capsule's equator needs two rings, one at each end of the straight wall. With 16 rings,
    // i = 8 gives radius 0.5 at y = -0.5 and again at 0.5; this relies on an even ring count.
    if (halfGap > 0 && i * 2 == rings) {
      profile.push_back({r, -halfGap, std::cos(phi), std::sin(phi)});
      profile.push_back({r, halfGap, std::cos(phi), std::sin(phi)});
      continue;
    }
    profile.push_back({r, y + shift, std::cos(phi), std::sin(phi)});
  }
  b.revolve(profile, segments);
  return b.mesh;
}

MeshData cylinder() {
  Builder b;
  const int segments = 32;
  b.revolve({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, segments);
  // The caps have rim vertices of their own, since their normals point along Y while the wall's
  // point outwards; sharing them would round off the edge.
  b.disc(0.5f, 1, true, segments);
  b.disc(0.5f, -1, false, segments);
  return b.mesh;
}

MeshData plane() {
  Builder b;
  const float o[3] = {-5, 0, -5}, u[3] = {10, 0, 0}, v[3] = {0, 0, 10}, n[3] = {0, 1, 0};
  b.face(o, u, v, n);
  return b.mesh;
}

MeshData quad() {
  Builder b;
  const float o[3] = {-0.5f, -0.5f, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0}, n[3] = {0, 0, -1};
  b.face(o, u, v, n);
  return b.mesh;
}

}  // namespace

MeshData buildPrimitive(std::string_view name) {
  if (name == "cube") return cube();
  if (name == "sphere") return sphere(0.5f, 0, 16, 32);
  // Radius 0.5 plus a half gap of 0.5 reaches from y = -1 to 1.
  if (name == "capsule") return sphere(0.5f, 0.5f, 16, 32);
  if (name == "cylinder") return cylinder();
  if (name == "plane") return plane();
  if (name == "quad") return quad();
  return {};
}

eng::Mesh primitiveMesh(std::string_view name) {
  MeshData data = buildPrimitive(name);
  eng::Mesh m;
  m.name = std::string(name);
  // The flat ones are seen from both sides (a ground plane from below, a sign from behind).
  m.twoSided = name == "plane" || name == "quad";
  for (size_t v = 0; v < data.vertexCount(); ++v) {
    const float* f = &data.vertices[v * MeshData::kFloatsPerVertex];
    m.addVertex({f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {});
  }
  m.beginSubMesh();
  // Swapping the last two corners turns (0, 1, 2) into (0, 2, 1). Without it the scene renderer,
  // which takes clockwise faces as fronts, would cull the outsides of closed shapes.
  for (size_t i = 0; i + 2 < data.indices.size(); i += 3)
    m.addTriangle(data.indices[i], data.indices[i + 2], data.indices[i + 1]);
  return m;
}

}  // namespace backend
