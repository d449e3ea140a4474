// The engine's built-in meshes, generated in code: "cube" (1 unit on each side), "sphere"
// (1 unit across), "plane" (10 x 10 units in X and Z, facing up), "cylinder" and "capsule"
// (2 units tall, 1 across, along Y), "quad" (1 x 1 in X and Y, facing -Z, towards a camera that
// looks along +Z). All are centred on their object's origin.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace backend {

struct MeshData {
  // Interleaved position (x, y, z) and unit normal (nx, ny, nz).
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;  // triangles
  static constexpr int kFloatsPerVertex = 6;
  size_t vertexCount() const { return vertices.size() / kFloatsPerVertex; }
};

// The mesh of a built-in primitive; an empty mesh for any other name. Its triangles wind
// anticlockwise seen from their front.
MeshData buildPrimitive(std::string_view name);
// The same as the engine's mesh data model (one sub-mesh, white vertices, no UVs: primitives are
// mapped by their faces' size when drawn), its triangles turned to wind clockwise seen from their
// front as the engine's meshes do.
eng::Mesh primitiveMesh(std::string_view name);

}  // namespace backend
