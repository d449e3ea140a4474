// Meshes as data: what the world, vehicle and prop code build, what a model file loads into, and
// what the windowed backend uploads and draws. Headless runs keep them too (bounds, colliders and
// tests read them), so nothing here touches a graphics API.
//
// A mesh is one vertex list with optional per-vertex normals, UVs and colours (each either empty
// or as long as `positions`), one index list of triangles, and sub-meshes: consecutive index
// ranges, each drawn with the material in the renderer's slot of the same number. Triangles wind
// clockwise seen from their front (the world is left-handed). Units are metres.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/color.h"

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

// An axis-aligned box; empty (min > max) until a point is added.
struct Bounds {
  Vec3 min{1e30f, 1e30f, 1e30f};
  Vec3 max{-1e30f, -1e30f, -1e30f};

  bool empty() const { return min.x > max.x; }
  void add(Vec3 p);
  void add(const Bounds& b);
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return empty() ? Vec3::zero() : max - min; }
};

struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;  // a multiple of 3
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;
  // Vertex colours a look draws in place of `colors` (look name to a list as long as
  // `positions`): a far version whose plain parts are baked into vertex colours keeps the snow
  // look's roofs white.
  std::map<std::string, std::vector<Color>, std::less<>> lookColors;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> subMeshes;
  Bounds bounds;
  // Its faces are seen from both sides (a model's double-sided material: leaves, signs, thin
  // panels), so the renderer draws their backs too.
  bool twoSided = false;

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }

  // Starts a new sub-mesh at the end of the index list; later triangles go into it.
  size_t beginSubMesh();
  // Adds a vertex (attributes that are in use must be given for every vertex) and returns its
  // index.
  uint32_t addVertex(Vec3 p, Vec3 n, Vec2 uv, Color c = Color::white());
  // Adds a triangle to the last sub-mesh (one is started when there is none).
  void addTriangle(uint32_t a, uint32_t b, uint32_t c);
  // Appends `other` (all its sub-meshes, offset) transformed by position, rotation and scale;
  // with `mergeSubMeshes`, its triangles go into this mesh's sub-mesh of the same number instead.
  void append(const Mesh& other, Vec3 position, Quat rotation, Vec3 scale, bool mergeSubMeshes);

  void recalculateBounds();
  // Smooth normals from the triangles (area-weighted).
  void recalculateNormals();
  // Empty when the mesh is consistent, else what is wrong (attribute lengths, an index out of
  // range, a sub-mesh outside the index list or not a whole number of triangles).
  std::string validate() const;
};

using MeshRef = std::shared_ptr<const Mesh>;

// Named meshes shared by every renderer of a world (a built mesh is registered once, and renderers
// name it in their `mesh` field, like the built-in primitives).
//
// A windowed run draws from the graphics driver's copy of each mesh; with a software rasteriser
// that copy is in system memory too, so the drawing side may give the library's vertex and index
// lists up once it has uploaded them (`releaseVertexData`): the mesh keeps its name, sub-meshes
// and bounds, and is then `released()`. Headless runs keep every list (colliders, tests and tools
// read them).
class MeshLibrary {
 public:
  MeshRef find(std::string_view name) const;
  // Adds or replaces the mesh under `name` (the mesh's own name is set to it).
  MeshRef define(std::string name, Mesh mesh);
  bool erase(std::string_view name);
  size_t size() const { return meshes_.size(); }
  // Counts a replacement or removal, so a backend knows to upload again.
  uint64_t revision() const { return revision_; }
  // Which definition the mesh of that name is: a new number on every define(), kept by
  // releaseVertexData(); 0 when there is none.
  uint64_t serial(std::string_view name) const;
  // Frees the vertex and index lists of the mesh under `name` (for a drawing side that holds its
  // own copy). Neither a replacement nor a revision; false when there is no such mesh.
  bool releaseVertexData(std::string_view name);
  // Whether the mesh under `name` gave its lists up.
  bool released(std::string_view name) const;

 private:
  struct Entry {
    MeshRef mesh;
    uint64_t serial = 0;
    bool released = false;
  };
  std::map<std::string, Entry, std::less<>> meshes_;
  uint64_t revision_ = 0;
  uint64_t serials_ = 0;
};

}  // namespace eng
