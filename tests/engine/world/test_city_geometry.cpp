#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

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

std::set<std::string> materialTable() {
  std::ifstream in(std::string(CITYHAUL_SOURCE_DIR) + "/scenes/materials.json");
  std::stringstream ss;
  ss << in.rdbuf();
  std::set<std::string> names;
  const auto table = nlohmann::json::parse(ss.str(), nullptr, true, true);
  for (const auto& m : table["materials"]) names.insert(m["name"].get<std::string>());
  return names;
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

class CityWorldTest : public ::testing::Test {
 protected:
  eng::World w;
  eng::PlatformServices services{w, ""};
  eng::PhysicsWorld physics{w};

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
  EXPECT_EQ(renderers, s.tiles);

  // The road is solid where a bus stands; the house is a box; the water a fail zone.
  auto road = physics.raycast({50, 20, -1.75f}, {0, -1, 0}, 40);
  ASSERT_TRUE(road);
  EXPECT_NEAR(road->point.y, 0.03f, 0.01f);
  auto house = physics.raycast({50, 30, 30}, {0, -1, 0}, 40);
  ASSERT_TRUE(house);
  EXPECT_GT(house->point.y, 4.5f);
  EXPECT_NE(dynamic_cast<eng::BoxCollider*>(house->collider), nullptr);
  eng::GameObject* water = w.findWithTag("isfailed");
  ASSERT_TRUE(water);
  EXPECT_TRUE(water->getComponent<eng::BoxCollider>()->isTrigger);
  EXPECT_NEAR(water->position().x, 300, 0.01f);

  // Destroying the city takes its meshes out of the library.
  const size_t before = services.meshes.size();
  w.destroy(city.gameObject());
  w.flushDestroys();
  EXPECT_EQ(services.meshes.size(), before - 2 * s.tiles);  // near and far
}

TEST_F(CityWorldTest, SolidsInTheTileMeshesAreAsHardAndApartFromTheGround) {
  const std::string path = std::string(CITYHAUL_BINARY_DIR) + "/small_city.json";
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
