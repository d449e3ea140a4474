/*
 * Checks mesh building, validation and appending, then the library that stores meshes by name.
 * Nearly every test starts from the same small quad, whose counts of four vertices and six indices
 * are behind the expected numbers. The library tests compare revision and serial numbers taken
 * before and after a change, so the order of their calls matters.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh.h"

namespace eng {
namespace {

// A unit square lying in X and Z and facing up, its corners clockwise seen from above. Both
// triangles land in sub-mesh 0.
Mesh quad() {
  Mesh m;
  m.addVertex({0, 0, 0}, Vec3::up(), {0, 0});
  m.addVertex({0, 0, 1}, Vec3::up(), {0, 1});
  m.addVertex({1, 0, 1}, Vec3::up(), {1, 1});
  m.addVertex({1, 0, 0}, Vec3::up(), {1, 0});
  m.addTriangle(0, 1, 2);
  m.addTriangle(0, 2, 3);
  return m;
}

TEST(Mesh, ClockwiseTrianglesGetNormalsOutOfTheirFront) {
  Mesh m = quad();
  m.recalculateNormals();
  for (const Vec3& n : m.normals)
    EXPECT_TRUE(approxEqual(n, Vec3::up())) << n.x << " " << n.y << " " << n.z;
  EXPECT_EQ(m.validate(), "");
}

TEST(Mesh, ValidateNamesWhatIsInconsistent) {
  Mesh m = quad();
  // Seven indices do not divide by three. The two added next make nine, so the count passes and
  // the check reaches index 9, while the last vertex is 3.
  m.indices.push_back(9);
  EXPECT_NE(m.validate().find("whole number of triangles"), std::string::npos);
  m.indices.insert(m.indices.end(), {0, 1});
  EXPECT_NE(m.validate().find("past the last vertex"), std::string::npos);
  Mesh n = quad();
  n.uvs.pop_back();
  EXPECT_NE(n.validate().find("uvs"), std::string::npos);
  Mesh s = quad();
  // 3 + 6 = 9 runs past the quad's six indices. Sub-meshes are numbered from 0 in the message, so
  // the added one is 1.
  s.subMeshes.push_back({3, 6});
  EXPECT_NE(s.validate().find("sub-mesh 1"), std::string::npos);
}

TEST(Mesh, AppendMergesSubMeshesIntoConsecutiveRanges) {
  Mesh two = quad();
  two.beginSubMesh();
  two.addTriangle(1, 2, 3);  // a second material slot
  Mesh city;
  city.append(two, {10, 0, 0}, Quat::identity(), Vec3::one(), true);
  city.append(two, {20, 0, 0}, Quat::identity(), Vec3::one(), true);
  ASSERT_EQ(city.subMeshes.size(), 2u);
  // Slot 0 gathers 6 + 6 indices and slot 1 gathers 3 + 3, so the second copy's slot 0 has to go
  // in ahead of the first copy's slot 1.
  EXPECT_EQ(city.subMeshes[0].indexCount, 12u);
  EXPECT_EQ(city.subMeshes[1].firstIndex, 12u);
  EXPECT_EQ(city.subMeshes[1].indexCount, 6u);
  EXPECT_EQ(city.validate(), "");
  EXPECT_FLOAT_EQ(city.bounds.min.x, 10);
  EXPECT_FLOAT_EQ(city.bounds.max.x, 21);
  // The second copy's triangles index its own vertices.
  EXPECT_EQ(city.indices[6], 4u);
}

TEST(Mesh, MirroredAppendKeepsTheFrontFacingOut) {
  Mesh m;
  // A negative scale on one axis reverses the winding. Normals are then recomputed from the
  // triangles, so they would point down if append did not turn the winding back.
  m.append(quad(), Vec3::zero(), Quat::identity(), {-1, 1, 1}, false);
  m.recalculateNormals();
  EXPECT_TRUE(approxEqual(m.normals[0], Vec3::up()));
}

TEST(MeshLibrary, DefineReplacesAndCountsRevisions) {
  MeshLibrary lib;
  EXPECT_EQ(lib.find("road"), nullptr);
  lib.define("road", quad());
  const uint64_t r = lib.revision();
  auto second = lib.define("road", Mesh{});
  EXPECT_GT(lib.revision(), r);
  // The reference that define returns is the one find hands out, and the mesh took its name from
  // the key.
  EXPECT_EQ(lib.find("road"), second);
  EXPECT_EQ(second->name, "road");
  EXPECT_TRUE(lib.erase("road"));
  EXPECT_FALSE(lib.erase("road"));
}

TEST(MeshLibrary, ReleasedMeshesKeepTheirOutlineAndTheirDefinition) {
  MeshLibrary lib;
  lib.define("road", quad());
  // Held across the release to show that the library swaps in an outline and does not empty the
  // shared mesh.
  const MeshRef full = lib.find("road");
  const uint64_t serial = lib.serial("road"), revision = lib.revision();
  EXPECT_NE(serial, 0u);
  EXPECT_FALSE(lib.released("road"));
  ASSERT_TRUE(lib.releaseVertexData("road"));
  EXPECT_TRUE(lib.releaseVertexData("road"));  // twice is once
  EXPECT_FALSE(lib.releaseVertexData("lane"));
  const MeshRef outline = lib.find("road");
  EXPECT_TRUE(lib.released("road"));
  EXPECT_EQ(outline->vertexCount(), 0u);
  EXPECT_TRUE(outline->indices.empty());
  EXPECT_EQ(outline->name, "road");
  EXPECT_EQ(outline->subMeshes.size(), full->subMeshes.size());
  EXPECT_EQ(outline->subMeshes[0].indexCount, full->subMeshes[0].indexCount);
  EXPECT_EQ(outline->bounds.max, full->bounds.max);
  // Not a new definition: a drawing side that has it uploaded keeps its copy.
  EXPECT_EQ(lib.serial("road"), serial);
  EXPECT_EQ(lib.revision(), revision);
  // Whoever still holds the full mesh keeps its lists.
  EXPECT_EQ(full->vertexCount(), 4u);
  // A new definition is whole again, under a new number.
  lib.define("road", quad());
  EXPECT_FALSE(lib.released("road"));
  EXPECT_GT(lib.serial("road"), serial);
  // Serial 0 means no such mesh, which is why a defined one must differ from 0.
  EXPECT_EQ(lib.serial("lane"), 0u);
}

}  // namespace
}  // namespace eng
