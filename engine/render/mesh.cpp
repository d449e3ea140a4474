/*
 * Builds, joins and checks triangle meshes, and keeps finished ones in a library by name. Building
 * appends to parallel vertex lists and one index list, whose consecutive ranges are the
 * sub-meshes, so edits must keep list lengths and ranges in step; validate() tests this. The
 * library hands out shared pointers to const meshes and changes an entry by swapping its pointer,
 * so holders of an earlier mesh are not disturbed. Its revision and serial counters tell a drawing
 * side when its copy is out of date.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <stdexcept>

namespace eng {

// The empty box starts with min at 1e30 and max at -1e30, so the first point replaces both and
// needs no special case.
void Bounds::add(Vec3 p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void Bounds::add(const Bounds& b) {
  // An empty box's corners are not real points: adding its min of 1e30 would stretch this box's
  // max out to 1e30.
  if (b.empty()) return;
  add(b.min);
  add(b.max);
}

// The new range starts where the index list ends now, with a count of 0 that addTriangle() raises.
// Starting another one therefore closes the previous range to addTriangle().
size_t Mesh::beginSubMesh() {
  subMeshes.push_back({static_cast<uint32_t>(indices.size()), 0});
  return subMeshes.size() - 1;
}

uint32_t Mesh::addVertex(Vec3 p, Vec3 n, Vec2 uv, Color c) {
  positions.push_back(p);
  normals.push_back(n);
  uvs.push_back(uv);
  colors.push_back(c);
  bounds.add(p);
  return static_cast<uint32_t>(positions.size() - 1);
}

// Extends only the last sub-mesh, because its range ends at the end of the index list. The indices
// are not checked here; validate() does that.
void Mesh::addTriangle(uint32_t a, uint32_t b, uint32_t c) {
  if (subMeshes.empty()) beginSubMesh();
  indices.insert(indices.end(), {a, b, c});
  subMeshes.back().indexCount += 3;
}

// Copies the transformed vertices to the end of the lists, then copies the triangles with their
// indices shifted by the old vertex count. With 100 vertices already here, index 5 of `other`
// becomes 105.
void Mesh::append(const Mesh& other, Vec3 position, Quat rotation, Vec3 scale,
                  bool mergeSubMeshes) {
  twoSided = twoSided || other.twoSided;
  const auto base = static_cast<uint32_t>(positions.size());
  // Decided before the loop, since the first push makes `positions` non-empty. An attribute this
  // mesh lacks stays out, unless the mesh had no vertices yet; one it has is padded when `other`
  // lacks it. Either way the list lengths stay equal.
  const bool withNormals = !normals.empty() || positions.empty();
  for (size_t i = 0; i < other.positions.size(); ++i) {
    const Vec3 p = other.positions[i];
    const Vec3 world = position + rotation * Vec3{p.x * scale.x, p.y * scale.y, p.z * scale.z};
    positions.push_back(world);
    bounds.add(world);
    if (withNormals) {
      const Vec3 n = i < other.normals.size() ? other.normals[i] : Vec3::up();
      // Normals take the inverse scale so non-uniform scaling keeps them perpendicular.
      normals.push_back(
          (rotation * Vec3{n.x / scale.x, n.y / scale.y, n.z / scale.z}).normalized());
    }
    // `base` keeps the vertex count from before the loop, so a mesh that started empty takes UVs
    // for every vertex, with zeros filling in for missing ones.
    if (!uvs.empty() || base == 0) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2{});
    if (!colors.empty() || base == 0)
      colors.push_back(i < other.colors.size() ? other.colors[i] : Color::white());
  }
  // An odd number of negative factors turns triangles inside out: scale (-1, 1, 1) has product -1,
  // so a, b, c is written as a, c, b to keep the front face outward. Two negative factors amount
  // to a rotation and need no swap.
  const bool mirrored = scale.x * scale.y * scale.z < 0;
  auto copyRange = [&](const SubMesh& s, std::vector<uint32_t>& out) {
    for (uint32_t k = s.firstIndex; k + 2 < s.firstIndex + s.indexCount; k += 3) {
      const uint32_t a = base + other.indices[k], b = base + other.indices[k + 1],
                     c = base + other.indices[k + 2];
      if (mirrored)
        out.insert(out.end(), {a, c, b});
      else
        out.insert(out.end(), {a, b, c});
    }
  };
  // A mesh with indices but no sub-meshes is treated as a single range over the whole list.
  std::vector<SubMesh> subs = other.subMeshes;
  if (subs.empty() && !other.indices.empty())
    subs.push_back({0, static_cast<uint32_t>(other.indices.size())});
  if (!mergeSubMeshes) {
    for (const SubMesh& s : subs) {
      beginSubMesh();
      std::vector<uint32_t> tri;
      copyRange(s, tri);
      indices.insert(indices.end(), tri.begin(), tri.end());
      // The indices went in directly rather than through addTriangle(), so the count has to be set
      // here.
      subMeshes.back().indexCount = static_cast<uint32_t>(tri.size());
    }
    return;
  }
  // Merging: rebuild the index list so each of our sub-meshes stays one consecutive range.
  while (subMeshes.size() < subs.size()) beginSubMesh();
  // Each sub-mesh's indices are lifted into a list of their own, extended, and laid end to end
  // again. With ranges of 6 and 3 indices, adding 3 to the first gives 9 and 3, and the second
  // range's start moves from 6 to 9.
  std::vector<std::vector<uint32_t>> ranges(subMeshes.size());
  for (size_t s = 0; s < subMeshes.size(); ++s)
    ranges[s].assign(indices.begin() + subMeshes[s].firstIndex,
                     indices.begin() + subMeshes[s].firstIndex + subMeshes[s].indexCount);
  for (size_t s = 0; s < subs.size(); ++s) copyRange(subs[s], ranges[s]);
  indices.clear();
  for (size_t s = 0; s < subMeshes.size(); ++s) {
    subMeshes[s] = {static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(ranges[s].size())};
    indices.insert(indices.end(), ranges[s].begin(), ranges[s].end());
  }
}

// Starts from an empty box, so the bounds can shrink as well as grow after vertices were moved or
// removed.
void Mesh::recalculateBounds() {
  bounds = Bounds{};
  for (const Vec3& p : positions) bounds.add(p);
}

void Mesh::recalculateNormals() {
  normals.assign(positions.size(), Vec3::zero());
  for (size_t k = 0; k + 2 < indices.size(); k += 3) {
    const uint32_t a = indices[k], b = indices[k + 1], c = indices[k + 2];
    // A triangle with an index past the vertex list is passed over, as it has no positions to
    // compute from.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left-handed, clockwise from the front: cross(b - a, c - a) points out of the front face.
    const Vec3 n = cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The cross product's length is twice the triangle's area, so summing before normalizing lets
    // larger faces weigh more. Vertices shared by several triangles come out smooth; a hard edge
    // needs separate vertices.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) n = n.normalized();
}

// Returns the first problem found. The normal, UV and colour lists may be empty, but a look's
// colour list must match the vertex count even then.
std::string Mesh::validate() const {
  const size_t n = positions.size();
  if (!normals.empty() && normals.size() != n)
    return "normals: " + std::to_string(normals.size()) + " for " + std::to_string(n) + " vertices";
  if (!uvs.empty() && uvs.size() != n)
    return "uvs: " + std::to_string(uvs.size()) + " for " + std::to_string(n) + " vertices";
  if (!colors.empty() && colors.size() != n)
    return "colors: " + std::to_string(colors.size()) + " for " + std::to_string(n) + " vertices";
  for (const auto& [look, c] : lookColors)
    if (c.size() != n)
      return "colors of look " + look + ": " + std::to_string(c.size()) + " for " +
             std::to_string(n) + " vertices";
  if (indices.size() % 3 != 0)
    return "index count " + std::to_string(indices.size()) + " is not a whole number of triangles";
  for (size_t k = 0; k < indices.size(); ++k)
    if (indices[k] >= n)
      return "index " + std::to_string(k) + " is " + std::to_string(indices[k]) +
             ", past the last vertex " + std::to_string(n ? n - 1 : 0);
  for (size_t s = 0; s < subMeshes.size(); ++s) {
    const SubMesh& sm = subMeshes[s];
    // The sum is widened to size_t so that a huge start plus count cannot wrap around in 32 bits
    // and pass as in range.
    if (sm.indexCount % 3 != 0 || size_t{sm.firstIndex} + sm.indexCount > indices.size())
      return "sub-mesh " + std::to_string(s) + " covers indices " + std::to_string(sm.firstIndex) +
             ".." + std::to_string(sm.firstIndex + sm.indexCount) + " of " +
             std::to_string(indices.size());
  }
  return {};
}

MeshRef MeshLibrary::find(std::string_view name) const {
  auto it = meshes_.find(name);
  return it == meshes_.end() ? nullptr : it->second.mesh;
}

// Replacing an entry also clears its released flag. Serials are incremented before use, so the
// first is 1 and 0 stays free to mean "no such mesh"; they are not reused after an erase.
MeshRef MeshLibrary::define(std::string name, Mesh mesh) {
  mesh.name = name;
  auto ref = std::make_shared<const Mesh>(std::move(mesh));
  meshes_[std::move(name)] = {ref, ++serials_, false};
  ++revision_;
  return ref;
}

bool MeshLibrary::erase(std::string_view name) {
  auto it = meshes_.find(name);
  if (it == meshes_.end()) return false;
  meshes_.erase(it);
  ++revision_;
  return true;
}

uint64_t MeshLibrary::serial(std::string_view name) const {
  auto it = meshes_.find(name);
  return it == meshes_.end() ? 0 : it->second.serial;
}

// Later find() calls return the outline, with no vertices or indices. Serial and revision stay as
// they are, because a change would tell the drawing side to upload again from lists that are gone.
// A repeated call returns true and does nothing.
bool MeshLibrary::releaseVertexData(std::string_view name) {
  auto it = meshes_.find(name);
  if (it == meshes_.end()) return false;
  if (it->second.released) return true;
  // A new mesh of the outline only: whoever still holds the full one keeps it until they let go.
  Mesh outline;
  outline.name = it->second.mesh->name;
  outline.subMeshes = it->second.mesh->subMeshes;
  outline.bounds = it->second.mesh->bounds;
  it->second.mesh = std::make_shared<const Mesh>(std::move(outline));
  it->second.released = true;
  return true;
}

bool MeshLibrary::released(std::string_view name) const {
  auto it = meshes_.find(name);
  return it != meshes_.end() && it->second.released;
}

}  // namespace eng
