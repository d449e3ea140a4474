#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform_services.h"
#include "engine/render/renderer.h"
#include "engine/world/city_fixture.h"
#include "engine/world/city_geometry.h"
#include "engine/world/city_props.h"
#include "engine/world/city_world.h"

using namespace eng::city;

namespace {

// The names a mesh may use. The last two arguments of parse make it throw on bad text and skip
// comments, so a missing file, which reads as empty text, ends the test with an exception instead
// of an empty table.
std::set<std::string> materialTable() {
  std::ifstream in(std::string(CITYHAUL_SOURCE_DIR) + "/scenes/materials.json");
  std::stringstream ss;
  ss << in.rdbuf();
  std::set<std::string> names;
  const auto table = nlohmann::json::parse(ss.str(), nullptr, true, true);
  for (const auto& m : table["materials"]) names.insert(m["name"].get<std::string>());
  return names;
}

// The triangles of some meshes that face up, looked up by where they lie in plan.
class PlanIndex {
 public:
  void add(const std::vector<eng::Vec3>& pos, const std::vector<uint32_t>& idx) {
    for (size_t k = 0; k + 2 < idx.size(); k += 3)
      add(pos[idx[k]], pos[idx[k + 1]], pos[idx[k + 2]]);
  }
  void add(const eng::MeshData& m) {
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3)
      add(m.vertices[m.indices[k]], m.vertices[m.indices[k + 1]], m.vertices[m.indices[k + 2]]);
  }
  // The heights of the upward faces over (x, z), edges included.
  std::vector<float> heightsAt(double x, double z) const {
    std::vector<float> out;
    auto it = buckets_.find(key(x, z));
    if (it == buckets_.end()) return out;
    for (const std::array<eng::Vec3, 3>& t : it->second) {
      const double d =
          (t[1].z - t[2].z) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].z - t[2].z);
      const double a = ((t[1].z - t[2].z) * (x - t[2].x) + (t[2].x - t[1].x) * (z - t[2].z)) / d;
      const double b = ((t[2].z - t[0].z) * (x - t[2].x) + (t[0].x - t[2].x) * (z - t[2].z)) / d;
      const double e = 1e-5;
      if (a >= -e && b >= -e && a + b <= 1 + e)
        out.push_back(float(a * t[0].y + b * t[1].y + (1 - a - b) * t[2].y));
    }
    return out;
  }

 private:
  void add(eng::Vec3 a, eng::Vec3 b, eng::Vec3 c) {
    if (cross(b - a, c - a).y <= 1e-6f && cross(c - a, b - a).y <= 1e-6f) return;  // on edge
    const std::array<eng::Vec3, 3> t{a, b, c};
    const float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
    const float z0 = std::min({a.z, b.z, c.z}), z1 = std::max({a.z, b.z, c.z});
    for (int j = bucket(z0 - 0.01); j <= bucket(z1 + 0.01); ++j)
      for (int i = bucket(x0 - 0.01); i <= bucket(x1 + 0.01); ++i)
        buckets_[(int64_t(j) << 32) ^ uint32_t(i)].push_back(t);
  }
  static int bucket(double v) { return int(std::floor(v / 5)); }
  static int64_t key(double x, double z) {
    return (int64_t(bucket(z)) << 32) ^ uint32_t(bucket(x));
  }
  std::unordered_map<int64_t, std::vector<std::array<eng::Vec3, 3>>> buckets_;
};

bool hasHeight(const std::vector<float>& hs, float y) {
  return std::any_of(hs.begin(), hs.end(), [&](float h) { return std::abs(h - y) < 0.003f; });
}

// Each ground cell (size `cell`) that `drawn` has no ground in, whole or half (either side of
// either diagonal), must have something drawn over every point of it (sampled every `step`
// metres, edges and corners included). Counts such cells in `leftOut`.
void checkLeftOutCells(const CityData& c, const RoadShape& roads, const PlanIndex& drawn,
                       double cell, double step, size_t& leftOut) {
  leftOut = 0;
  for (double z0 = c.minZ; z0 < c.maxZ - 1e-6; z0 += cell)
    for (double x0 = c.minX; x0 < c.maxX - 1e-6; x0 += cell) {
      // Flat cells only: the points inside a sloping one are off its corners' plane.
      const float ground = float(roads.ground(x0, z0)) - 0.05f;
      bool flat = true;
      for (auto [dx, dz] : {std::pair{cell, 0.0}, {0.0, cell}, {cell, cell}})
        flat &= std::abs(float(roads.ground(x0 + dx, z0 + dz)) - 0.05f - ground) < 1e-4f;
      bool whole = true;
      for (auto [fx, fz] : {std::pair{1, 2}, {2, 1}, {1, 1}, {2, 2}})
        whole &= hasHeight(drawn.heightsAt(x0 + cell * fx / 3, z0 + cell * fz / 3), ground);
      if (!flat || whole) continue;
      ++leftOut;
      const int n = int(std::lround(cell / step));
      for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
          const double px = x0 + cell * i / n, pz = z0 + cell * j / n;
          ASSERT_FALSE(drawn.heightsAt(px, pz).empty())
              << "a hole at " << px << ", " << pz << " (cell " << x0 << ", " << z0 << ")";
        }
    }
}
}  // namespace

TEST(CityGeometry, TheShippedCityBuildsSoundMeshesWithKnownMaterials) {
  const CityData c = loadCity(test::shippedCityPath());
  const RoadShape roads(c);
  const auto props = cityProps(c, roads);
  const CityGeometry g = buildCityGeometry(c, roads, props);
  EXPECT_EQ(g.tiles.size(), 100u);  // 2 km in 200 m tiles
  const auto table = materialTable();
  size_t buildings = 0;
  for (const Lot& l : c.lots) buildings += l.isBuilding();
  EXPECT_EQ(g.buildings, buildings);
  EXPECT_EQ(g.props, props.size());
  size_t nearTriangles = 0, farTriangles = 0;
  for (const CityTile& t : g.tiles) {
    EXPECT_EQ(t.mesh.validate(), "") << t.mesh.name;
    EXPECT_EQ(t.mesh.subMeshes.size(), t.materials.size());
    EXPECT_EQ(t.mesh.uvs.size(), t.mesh.positions.size());
    EXPECT_FALSE(t.surface.indices.empty()) << "every tile has ground";
    for (const std::string& m : t.materials)
      EXPECT_TRUE(table.count(m)) << "not in materials.json: " << m;
    // The far version: sound, cheaper, without the small details.
    EXPECT_EQ(t.far.validate(), "") << t.far.name;
    EXPECT_EQ(t.far.subMeshes.size(), t.farMaterials.size());
    EXPECT_LE(t.far.triangleCount(), t.mesh.triangleCount()) << t.far.name;
    nearTriangles += t.mesh.triangleCount();
    farTriangles += t.far.triangleCount();
    // Each triangle winds clockwise seen from the side its normal shows: the renderer draws
    // only the fronts of the faces.
    for (const eng::Mesh* m : {&t.mesh, &t.far})
      for (size_t k = 0; k + 2 < m->indices.size(); k += 3) {
        const eng::Vec3 a = m->positions[m->indices[k]], b = m->positions[m->indices[k + 1]],
                        c3 = m->positions[m->indices[k + 2]];
        const eng::Vec3 face = cross(b - a, c3 - a);
        if (face.length() < 1e-7f) continue;
        ASSERT_GT(dot(face, m->normals[m->indices[k]]), 0) << m->name << " triangle " << k / 3;
      }
    for (const std::string& m : t.farMaterials) {
      EXPECT_TRUE(std::count(t.materials.begin(), t.materials.end(), m)) << m;
      EXPECT_TRUE(m != "kerb" && m != "marking" && m != "bay paint") << m;
    }
    // Surfaces a vehicle stands on face up.
    for (size_t i = 0; i < t.surface.indices.size(); i += 3) {
      const auto& v = t.surface.vertices;
      const eng::Vec3 a = v[t.surface.indices[i]], b = v[t.surface.indices[i + 1]],
                      c3 = v[t.surface.indices[i + 2]];
      const eng::Vec3 n = cross(b - a, c3 - a);
      ASSERT_GE(n.y, -1e-4f) << t.mesh.name << " triangle " << i / 3;
    }
  }
  EXPECT_LT(farTriangles * 2, nearTriangles);  // the far versions draw less than half
  // Every prop shape a city may use has a mesh and, when solid, a box.
  for (const PropShapeInfo& s : propShapes()) {
    CityData one = parseCity(R"({"area": [0, 0, 20, 20], "props": [{"shape": ")" +
                             std::string(s.name) + R"(", "at": [5, 5]}]})");
    const RoadShape none(one);
    const CityGeometry pg = buildCityGeometry(one, none, one.props);
    EXPECT_EQ(pg.props, 1u) << s.name;
    EXPECT_EQ(pg.boxes.size(), s.solid ? 1u : 0u) << s.name;
  }
  EXPECT_EQ(g.water.size(), 3u);
}

// The ground under roads, pavements, lots and buildings is left out of the drawn tiles where
// they hide every point of it, near and far; the collider keeps every cell at its height.
TEST(CityGeometry, TheTilesLeaveOutOnlyTheGroundThatIsHiddenAndTheColliderKeepsIt) {
  const CityData c = loadCity(test::shippedCityPath());
  const RoadShape roads(c);
  const CityGeometry g = buildCityGeometry(c, roads, cityProps(c, roads));
  PlanIndex near, far, solid;
  for (const CityTile& t : g.tiles) {
    near.add(t.mesh.positions, t.mesh.indices);
    far.add(t.far.positions, t.far.indices);
    solid.add(t.surface);
  }
  size_t nearOut = 0, farOut = 0;
  ASSERT_NO_FATAL_FAILURE(checkLeftOutCells(c, roads, near, 10, 0.5, nearOut));
  ASSERT_NO_FATAL_FAILURE(checkLeftOutCells(c, roads, far, 40, 1, farOut));
  // Most of the city is flat: what the check found is what the builder left out.
  EXPECT_GT(nearOut, (g.groundCellsLeftOut + g.groundHalvesLeftOut) * 9 / 10);
  EXPECT_LE(nearOut, g.groundCellsLeftOut + g.groundHalvesLeftOut);
  EXPECT_LE(farOut, g.coarseCellsLeftOut + g.coarseHalvesLeftOut);
  EXPECT_GT(g.groundHalvesLeftOut, 0u);
  EXPECT_GT(g.groundCellsLeftOut, g.groundCells / 20);
  EXPECT_LT(g.groundCellsLeftOut, g.groundCells / 2);  // fields, verges, the edge stay
  for (double z = c.minZ + 5; z < c.maxZ; z += 10)
    for (double x = c.minX + 5; x < c.maxX; x += 10) {
      const float ground =
          0.5f * float(roads.ground(x - 5, z - 5) + roads.ground(x + 5, z + 5)) - 0.05f;
      const auto hs = solid.heightsAt(x, z);
      // (Cells on slopes are two planes: the mid point lies on their shared diagonal.)
      ASSERT_TRUE(hasHeight(hs, ground) ||
                  std::abs(roads.ground(x - 5, z - 5) - roads.ground(x + 5, z + 5)) > 1e-3)
          << "no ground to stand on at " << x << ", " << z;
    }
}

// Which cells of a lot's ground go: those it hides whole and, where its edge has no skirt into
// the ground, 2 m in from that edge (a building's walls reach into the ground: no margin).
TEST(CityGeometry, ALotHidesTheCellsWhollyUnderItAndAMarginInFromItsEdge) {
  struct Case {
    const char* kind;
    double size;
    size_t nearOut, farOut;
  } cases[] = {
      {"parking", 40, 4, 0},   // edges on cell lines: the edge cells keep their ground
      {"parking", 43, 4, 0},   // 1.5 m beyond them: within the margin
      {"parking", 46, 16, 0},  // 3 m beyond: past it
      {"parking", 90, 64, 1},  // a far cell (40 m) goes 4 m in from the edge
      {"tower", 40, 4, 0},     // 1.5 m of ground round the building
      {"tower", 44, 16, 0},    // walls half a metre beyond the cell lines
  };
  for (const Case& k : cases) {
    const std::string size = std::to_string(k.size);
    const CityData c = parseCity(R"({"area": [0, 0, 100, 100], "lots": [{"id": 1, "kind": ")" +
                                 std::string(k.kind) + R"(", "at": [50, 50], "size": [)" + size +
                                 "," + size + R"(], "height": 12}]})");
    const RoadShape roads(c);
    const CityGeometry g = buildCityGeometry(c, roads, {});
    SCOPED_TRACE(std::string(k.kind) + " " + size);
    EXPECT_EQ(g.groundCells, 100u);
    EXPECT_EQ(g.groundCellsLeftOut, k.nearOut);
    EXPECT_EQ(g.coarseCellsLeftOut, k.farOut);
    PlanIndex near, solid;
    for (const CityTile& t : g.tiles) {
      near.add(t.mesh.positions, t.mesh.indices);
      solid.add(t.surface);
    }
    size_t seen = 0;
    ASSERT_NO_FATAL_FAILURE(checkLeftOutCells(c, roads, near, 10, 0.25, seen));
    EXPECT_EQ(seen, k.nearOut);
    for (double z = 5; z < 100; z += 10)
      for (double x = 5; x < 100; x += 10)
        EXPECT_TRUE(hasHeight(solid.heightsAt(x, z), -0.05f)) << x << ", " << z;
  }
  // A lot turned 45 degrees hides half cells along its edges: drawn as the other half.
  const CityData c = parseCity(R"({"area": [0, 0, 100, 100], "lots": [{"id": 1,
      "kind": "parking", "at": [50, 50], "size": [60, 60], "yaw": 45}]})");
  const RoadShape roads(c);
  const CityGeometry g = buildCityGeometry(c, roads, {});
  EXPECT_GT(g.groundHalvesLeftOut, 4u);
  PlanIndex near;
  for (const CityTile& t : g.tiles) near.add(t.mesh.positions, t.mesh.indices);
  size_t seen = 0;
  ASSERT_NO_FATAL_FAILURE(checkLeftOutCells(c, roads, near, 10, 0.25, seen));
  EXPECT_EQ(seen, g.groundCellsLeftOut + g.groundHalvesLeftOut);

  // A pavement's kerb shields the cells on its own side only: the lot 1.5 m beyond it keeps the
  // ground 2 m in from its edge. The street covers z 47.5 to 67.5, the lot 69 to 91.
  const CityData street = parseCity(R"({"area": [0, 0, 100, 100],
      "nodes": [{"id": 1, "at": [-50, 57.5]}, {"id": 2, "at": [150, 57.5]}],
      "segments": [{"id": 1, "a": 1, "b": 2, "lanes": 1, "laneWidth": 5, "sidewalk": 5}],
      "lots": [{"id": 1, "kind": "parking", "at": [50, 80], "size": [100, 22]}]})");
  const RoadShape streetRoads(street);
  const CityGeometry sg = buildCityGeometry(street, streetRoads, {});
  EXPECT_EQ(sg.groundCellsLeftOut, 10u);  // the row z 50 to 60 only
}

// The world is declared first because the services and the physics are built on it; members are
// destroyed in reverse order, so it also outlives them.
class CityWorldTest : public ::testing::Test {
 protected:
  eng::World w;
  eng::PlatformServices services{w, ""};
  eng::PhysicsWorld physics{w};

  // The object is switched off while the component is added and its fields are set, because
  // activation is what loads the city. The result can be read as soon as this returns, without a
  // tick. The reference is valid until the object is destroyed.
  eng::CityWorld& load(const std::string& path, bool solidsInTileMesh = false) {
    auto& o = w.createObject("City");
    o.setActive(false);
    auto& c = o.addComponent<eng::CityWorld>();
    c.city = path;
    c.solidsInTileMesh = solidsInTileMesh;
    o.setActive(true);
    return c;
  }
};

// A plain material with a plain variant under a look stays in the far version's baked sub-mesh:
// the look's colours go into the vertex colours of that look, the day's into the others. A
// textured variant keeps its part apart, as a textured material does.
TEST_F(CityWorldTest, TheFarVersionBakesEachLooksColoursOfItsPlainParts) {
  const eng::Color grey{0.45f, 0.45f, 0.48f, 1}, white{0.93f, 0.95f, 0.98f, 1};
  for (const char* roof : {"roof", "roof tiles", "roof metal"}) {
    eng::Material m;
    m.name = roof;
    m.color = grey;
    m.lookVariants["snow"] = "roof in snow";
    services.materials.define(m);
  }
  eng::Material snow;
  snow.name = "roof in snow";
  snow.color = white;
  services.materials.define(snow);
  eng::Material textured;
  textured.name = "sidewalk";
  textured.lookVariants["snow"] = "sidewalk in snow";
  services.materials.define(textured);
  textured.name = "sidewalk in snow";
  textured.lookVariants.clear();
  textured.mainTexture = "snow";
  services.materials.define(textured);

  const std::string path = std::string(CITYHAUL_BINARY_DIR) + "/small_city_looks.json";
  std::ofstream(path) << test::smallCityText();
  load(path);
  size_t roofVertices = 0;
  bool sidewalkApart = false;
  for (eng::Renderer* r : w.findAllOfType<eng::Renderer>()) {
    auto far = services.meshes.find(r->farMesh);
    ASSERT_TRUE(far);
    EXPECT_TRUE(far->validate().empty()) << far->validate();
    for (const eng::MaterialRef& m : r->farMaterials) {
      EXPECT_NE(m.name(), "roof");
      sidewalkApart |= m.name() == "sidewalk";
    }
    auto snowColours = far->lookColors.find("snow");
    if (snowColours == far->lookColors.end()) continue;
    EXPECT_EQ(far->lookColors.size(), 1u);
    for (size_t v = 0; v < far->colors.size(); ++v) {
      if (far->colors[v] == grey) {
        EXPECT_EQ(snowColours->second[v], white);
        ++roofVertices;
      } else {
        EXPECT_EQ(snowColours->second[v], far->colors[v]);  // the rest as in the day
      }
    }
  }
  EXPECT_GT(roofVertices, 0u);
  EXPECT_TRUE(sidewalkApart);
}

TEST_F(CityWorldTest, LoadsTheCityWithMeshesAndColliders) {
  const std::string path = std::string(CITYHAUL_BINARY_DIR) + "/small_city.json";
  std::ofstream(path) << test::smallCityText();
  eng::CityWorld& city = load(path);
  ASSERT_TRUE(city.data());
  EXPECT_TRUE(city.problems().empty());
  const eng::CityWorld::Stats s = city.stats();  // a copy: the city is destroyed below
  EXPECT_GT(s.tiles, 0u);
  EXPECT_EQ(s.buildings, 1u);
  EXPECT_EQ(s.waterZones, 1u);

  // Renderers name meshes of the library, one material per sub-mesh; each has a far version
  // with fewer triangles, its plain parts in sub-mesh 0 in their materials' colours, drawn
  // with one white material, and no kerbs or markings.
  size_t renderers = 0;
  // The renderer holds mesh names, not meshes, so each is looked up in the library.
  for (eng::Renderer* r : w.findAllOfType<eng::Renderer>()) {
    auto mesh = services.meshes.find(r->mesh);
    ASSERT_TRUE(mesh) << r->mesh;
    EXPECT_EQ(mesh->subMeshes.size(), r->materials.size());
    EXPECT_EQ(r->gameObject().tag(), "Ground");
    auto far = services.meshes.find(r->farMesh);
    ASSERT_TRUE(far) << r->farMesh;
    EXPECT_EQ(r->farDistance, city.farDistance);
    EXPECT_LE(far->triangleCount(), mesh->triangleCount());
    ASSERT_EQ(far->subMeshes.size(), r->farMaterials.size());
    EXPECT_EQ(far->colors.size(), far->positions.size());
    EXPECT_EQ(r->farMaterials[0].name(), "city far");
    EXPECT_EQ(r->farMaterials[0]->color, eng::Color::white());
    for (const eng::MaterialRef& m : r->farMaterials) {
      EXPECT_NE(m.name(), "kerb");
      EXPECT_NE(m.name(), "marking");
    }
    ++renderers;
  }
  // One renderer for each tile and no others: buildings and props are drawn as part of the tile
  // meshes.
  EXPECT_EQ(renderers, s.tiles);

  // The road is solid where a bus stands; the house is a box; the water a fail zone.
  auto road = physics.raycast({50, 20, -1.75f}, {0, -1, 0}, 40);
  ASSERT_TRUE(road);
  // The ray comes down on the centre of the eastbound lane, z -1.75, where the surface lies 3 cm
  // above zero.
  EXPECT_NEAR(road->point.y, 0.03f, 0.01f);
  auto house = physics.raycast({50, 30, 30}, {0, -1, 0}, 40);
  ASSERT_TRUE(house);
  // A hit on the ground or a garden would be near 0, so this height can only be the house.
  EXPECT_GT(house->point.y, 4.5f);
  EXPECT_NE(dynamic_cast<eng::BoxCollider*>(house->collider), nullptr);
  eng::GameObject* water = w.findWithTag("isfailed");
  ASSERT_TRUE(water);
  EXPECT_TRUE(water->getComponent<eng::BoxCollider>()->isTrigger);
  EXPECT_NEAR(water->position().x, 300, 0.01f);

  // Destroying the city takes its meshes out of the library.
  const size_t before = services.meshes.size();
  w.destroy(city.gameObject());
  // Destruction is put off until this call. Afterwards the city reference must not be used, which
  // is why the tile count comes from the copied stats.
  w.flushDestroys();
  EXPECT_EQ(services.meshes.size(), before - 2 * s.tiles);  // near and far
}

TEST_F(CityWorldTest, SolidsInTheTileMeshesAreAsHardAndApartFromTheGround) {
  const std::string path = std::string(CITYHAUL_BINARY_DIR) + "/small_city_solids.json";
  std::ofstream(path) << test::smallCityText();
  load(path, true);
  EXPECT_EQ(w.findAllOfType<eng::BoxCollider>().size(), 1u);  // only the water's fail zone
  auto house = physics.raycast({50, 30, 30}, {0, -1, 0}, 40);
  ASSERT_TRUE(house);
  EXPECT_GT(house->point.y, 4.5f);
  EXPECT_NE(dynamic_cast<eng::MeshCollider*>(house->collider), nullptr);
  EXPECT_NE(house->collider->gameObject().tag(), "Ground");
  auto side = physics.raycast({30, 2, 30}, {1, 0, 0}, 40);  // into the house's wall
  ASSERT_TRUE(side);
  EXPECT_NEAR(side->point.x, 50 - 8 + 3, 0.05f);  // the lot's edge, 3 m of garden in
}

TEST_F(CityWorldTest, AFileThatDoesNotLoadIsReportedAndBuildsNothing) {
  // The component still exists after a failed load; only its data is missing, and the reason is
  // kept in problems() as well as printed to the console.
  eng::CityWorld& city = load(std::string(CITYHAUL_BINARY_DIR) + "/no_such_city.json");
  EXPECT_FALSE(city.data());
  ASSERT_EQ(city.problems().size(), 1u);
  EXPECT_NE(city.problems()[0].find("cannot read the city file"), std::string::npos);
  EXPECT_EQ(services.meshes.size(), 0u);
  bool said = false;
  for (const std::string& l : w.console().lines())
    said |= l.find("cannot read the city file") != std::string::npos;
  EXPECT_TRUE(said);
}
