// A static triangle-mesh collider (ground, roads): vertices in the object's space and three
// indices per triangle. A mesh collider never moves with a rigid body: one on or below a rigid
// body is refused with a console line (and reported by the validator).
//
// Scene files give either `vertices` and `indices`, or a generated shape: `generate` "Plane"
// (a flat grid of `size.x` by `size.z`, centred, facing up, `cells` squares a side) or "Box"
// (a closed box of `size`, centred).
#pragma once

#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/physics/collider.h"

namespace eng {

enum class MeshShape { None, Plane, Box };
template <>
struct EnumTraits<MeshShape> {
  static const EnumInfo& info();
};

struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
};

class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  MeshShape generate = MeshShape::None;
  Vec3 size = Vec3(10, 0, 10);
  int cells = 1;

  // A flat grid of sizeX by sizeZ centred on the origin, facing up, `cells` squares a side.
  static MeshData groundPlane(float sizeX, float sizeZ, int cells = 1);
  // A closed box of `size` centred on the origin (12 triangles).
  static MeshData boxMesh(Vec3 size);

  void setMesh(MeshData mesh);
  // The first problem with the mesh ("" when it is usable).
  std::string meshProblem() const;

  ShapeDesc shape(Vec3 scale) const override;

 private:
  // The triangles physics uses: the authored ones, or the generated shape's.
  const MeshData& effective() const;
  mutable MeshData generated_;
};

}  // namespace eng
