/*
 * Supplies triangle meshes to physics, either authored or generated as a flat grid or a box.
 * shape() first runs meshProblem(), which calls effective() to fill one shared cache, and then
 * hands out pointers into that cache. Those pointers hold good until the next effective() call
 * rewrites it, so a caller has to copy the data at once. A mesh with a problem yields a
 * description without vertices.
 */
#include "engine/physics/mesh_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"

namespace eng {

const EnumInfo& EnumTraits<MeshShape>::info() {
  static const EnumInfo e{"MeshShape", {{"None", 0}, {"Plane", 1}, {"Box", 2}}};
  return e;
}

MeshData MeshCollider::groundPlane(float sizeX, float sizeZ, int cells) {
  cells = std::max(cells, 1);
  MeshData m;
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j)
      m.vertices.push_back(
          {-sizeX / 2 + sizeX * static_cast<float>(i) / static_cast<float>(cells), 0,
           -sizeZ / 2 + sizeZ * static_cast<float>(j) / static_cast<float>(cells)});
  // Vertices are stored by i (X), then j (Z), with cells + 1 per row: for 2 cells, point (1, 2) is
  // index 5.
  auto at = [cells](int i, int j) { return i * (cells + 1) + j; };
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      // Wound so that each triangle's normal points up.
      m.indices.insert(m.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
      m.indices.insert(m.indices.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
    }
  return m;
}

MeshData MeshCollider::boxMesh(Vec3 size) {
  MeshData m;
  Vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  // Two triangles per face, each wound to face outwards.
  const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                           {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : faces)
    for (int t = 0; t < 2; ++t) {
      // Fans out from the first corner: 0-1-2, then 0-2-3.
      int a = f[0], b = f[1 + t], c = f[2 + t];
      Vec3 va = m.vertices[a], vb = m.vertices[b], vc = m.vertices[c];
      // The box is centred on the origin, so an outward normal points the same way as the sum of
      // the corners; a negative dot product means the triangle faces inwards, and swapping two
      // corners turns it.
      if (dot(cross(vb - va, vc - va), va + vb + vc) < 0) std::swap(b, c);
      m.indices.insert(m.indices.end(), {a, b, c});
    }
  return m;
}

void MeshCollider::setMesh(MeshData mesh) {
  vertices = std::move(mesh.vertices);
  indices = std::move(mesh.indices);
  // A collider already in the physics world keeps its old triangles until this call queues a
  // rebuild.
  refresh();
}

const MeshData& MeshCollider::effective() const {
  // Authored data wins over `generate` as soon as either list is non-empty, even if the other is
  // missing.
  if (!vertices.empty() || !indices.empty() || generate == MeshShape::None) {
    generated_.vertices = vertices;
    generated_.indices = indices;
  } else if (generate == MeshShape::Plane) {
    generated_ = groundPlane(size.x, size.z, cells);
  } else {
    generated_ = boxMesh(size);
  }
  return generated_;
}

std::string MeshCollider::meshProblem() const {
  const MeshData& m = effective();
  if (m.indices.empty()) return "the mesh has no triangles";
  if (m.indices.size() % 3 != 0) return "the number of indices is not a multiple of 3";
  for (int i : m.indices)
    if (i < 0 || static_cast<size_t>(i) >= m.vertices.size())
      return "index " + std::to_string(i) + " is outside the " + std::to_string(m.vertices.size()) +
             " vertices";
  return "";
}

ShapeDesc MeshCollider::shape(Vec3 scale) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Mesh;
  d.scale = scale;
  if (!meshProblem().empty()) return d;  // no triangles: physics leaves it out
  // Up to date because meshProblem() has just refilled generated_.
  d.vertices = &generated_.vertices;
  d.indices = &generated_.indices;
  return d;
}

ENG_COMPONENT(MeshCollider) {
  t.base<Collider>();
  t.field("vertices", &MeshCollider::vertices);
  t.field("indices", &MeshCollider::indices);
  t.field("generate", &MeshCollider::generate);
  t.field("size", &MeshCollider::size);
  t.field("cells", &MeshCollider::cells);
  t.check([](const MeshCollider& c, CheckReport& r) {
    std::string problem = c.meshProblem();
    if (!problem.empty()) r.fail(c.vertices.empty() ? "generate" : "indices", problem);
    if (c.gameObject().getComponentInParent<RigidBody>())
      r.fail("",
             "a mesh collider cannot move with a rigid body (one is on this object or above it)");
  });
}

}  // namespace eng
