/*
 * Turns a city file into scene objects and answers lane queries about it. Creation loads the data,
 * derives the road shape and then the lane graph from it, runs the city checks, and hands the
 * generated geometry to a build step that moves meshes into a library and triangles into
 * colliders. Lane queries convert world positions into the object's frame and give nothing useful
 * until the lane graph exists. A world that has not been built can still be checked, from a copy
 * loaded on demand and shared by path. Destruction erases the mesh names recorded during the
 * build.
 */
#include "engine/world/city_world.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/world/city_checks.h"
#include "engine/world/city_props.h"
#include "engine/world/lane_route.h"

namespace eng {

std::string CityWorld::resolvedPath() const {
  // An absolute path wins, then the scene manager's resolution. With no scene manager the text is
  // used as written, so a relative path then depends on the working directory.
  if (std::filesystem::path(city).is_absolute()) return city;
  if (SceneManager* sm = SceneManager::of(world())) return sm->pathOf(city);
  return city;
}

std::vector<Vec3> CityWorld::route(Vec3 from, Vec3 to, Vec3 heading) const {
  if (!lanes_) return {};
  const GameObject& o = gameObject();
  // The heading is a direction, so it gets only the inverse rotation; the object's position must
  // not shift it. A zero heading stays zero, which the router takes as any direction.
  std::vector<Vec3> out =
      city::routeOnLanes(*lanes_, o.inverseTransformPoint(from), o.inverseTransformPoint(to),
                         o.rotation().inverse() * heading);
  for (Vec3& p : out) p = o.transformPoint(p);
  return out;
}

double CityWorld::distanceToLane(Vec3 at) const {
  if (!lanes_) return -1;
  const Vec3 p = gameObject().inverseTransformPoint(at);
  auto n = lanes_->nearest(p.x, p.z);
  return n ? n->distance : -1;
}

void CityWorld::onCreate() {
  problems_.clear();
  try {
    data_ = std::make_unique<city::CityData>(city::loadCity(resolvedPath()));
  } catch (const std::exception& e) {
    // The message is stored before the exception goes on, so the component's check can still
    // report why there is no data.
    problems_.push_back(e.what());
    throw;
  }
  // RoadShape keeps a reference to the CityData it is given, so the data must be in its final
  // place first and must outlive the roads.
  roads_ = std::make_unique<city::RoadShape>(*data_);
  lanes_ = std::make_unique<city::LaneGraph>(*roads_);
  // Problems found here are only recorded; the geometry is built regardless.
  problems_ = city::checkCity(*data_, *roads_, *lanes_);
  city::CityGeometry geometry =
      city::buildCityGeometry(*data_, *roads_, city::cityProps(*data_, *roads_), tileSize);
  build(geometry);
}

namespace {

// A material the far version can draw as vertex colour: one colour, no texture, no light of its
// own, opaque.
bool isPlainColour(const Material& m) {
  return m.mainTexture.empty() && m.topTexture.empty() && m.shader == Material{}.shader &&
         m.color.a >= 1 && m.emission == Color::black();
}

// Plain in every look: the material, and each look's variant of it (found in `library`).
bool isPlain(const Material& m, const MaterialLibrary* library) {
  if (!isPlainColour(m)) return false;
  for (const auto& [look, name] : m.lookVariants) {
    // Without a library no variant can be looked up, so a material that has any variants then
    // counts as not plain.
    const auto variant = library ? library->find(name) : nullptr;
    if (!variant || !isPlainColour(*variant)) return false;
  }
  return true;
}

// The far version drawn in as few calls as it can be: its plain parts merged into sub-mesh 0,
// each vertex in its material's colour (drawn with `plain`, a white material), and in the colour
// of the material's variant under each look that has one (Mesh::lookColors); parts of any other
// material keep sub-meshes and materials of their own. `slots` gets the materials.
Mesh bakeFar(const Mesh& far, const std::vector<MaterialRef>& materials, const MaterialRef& plain,
             const MaterialLibrary* library, std::vector<MaterialRef>& slots) {
  Mesh out;
  out.name = far.name;
  out.positions = far.positions;
  out.normals = far.normals;
  out.uvs = far.uvs;
  out.colors.assign(far.positions.size(), Color::white());
  std::vector<size_t> own;
  out.beginSubMesh();
  // Slot 0 belongs to the merged sub-mesh even when no part turns out plain, which keeps slots and
  // sub-meshes in step.
  slots = {plain};
  // The looks the plain parts have variants under.
  for (const MaterialRef& m : materials)
    if (m && isPlain(*m, library))
      for (const auto& [look, name] : m->lookVariants) out.lookColors[look];
  // Each look needs a colour for every vertex, including those of parts that keep their own
  // material, which stay white.
  for (auto& [look, colors] : out.lookColors) colors.assign(far.positions.size(), Color::white());
  for (size_t s = 0; s < far.subMeshes.size(); ++s) {
    const SubMesh& sm = far.subMeshes[s];
    // With fewer materials than sub-meshes the last one is reused: sub-mesh 3 of a two-material
    // list takes material 1. The list must hold at least one entry.
    const MaterialRef& m = materials[std::min(s, materials.size() - 1)];
    if (!m || !isPlain(*m, library)) {
      own.push_back(s);
      continue;
    }
    // Colours are stored per vertex, so a vertex shared by two plain parts would end up with the
    // later part's colour.
    for (uint32_t i = sm.firstIndex; i < sm.firstIndex + sm.indexCount; ++i) {
      const uint32_t v = far.indices[i];
      out.colors[v] = m->color;
      for (auto& [look, colors] : out.lookColors) {
        const auto variant = m->lookVariants.find(look);
        // The find cannot come back null here: isPlain has already looked up every variant of this
        // material. A plain material without a variant for this look keeps its base colour.
        colors[v] =
            variant == m->lookVariants.end() ? m->color : library->find(variant->second)->color;
      }
      out.indices.push_back(v);
    }
    // The last sub-mesh is still the merged one, because the other parts are put off to the second
    // loop; opening theirs here would split the merged index range.
    out.subMeshes.back().indexCount += sm.indexCount;
  }
  for (size_t s : own) {
    const SubMesh& sm = far.subMeshes[s];
    out.beginSubMesh();
    // Indices are copied unchanged since the vertex arrays were taken over whole, in the same
    // order.
    out.indices.insert(out.indices.end(), far.indices.begin() + sm.firstIndex,
                       far.indices.begin() + sm.firstIndex + sm.indexCount);
    out.subMeshes.back().indexCount = sm.indexCount;
    slots.push_back(materials[std::min(s, materials.size() - 1)]);
  }
  out.bounds = far.bounds;
  return out;
}

}  // namespace

// Consumes the geometry: meshes and surface triangles are moved out and the box list may be
// cleared, so the caller should not read it afterwards.
void CityWorld::build(city::CityGeometry& g) {
  MeshLibrary* meshes = world().service<MeshLibrary>();
  if (!meshes) {
    ownLibrary_ = std::make_unique<MeshLibrary>();
    meshes = ownLibrary_.get();
  }
  MaterialLibrary* materials = world().service<MaterialLibrary>();
  // With no material library, each call makes a fresh material that carries only the name.
  auto material = [materials](const std::string& name) {
    if (materials) return MaterialRef(materials->get(name));
    auto m = std::make_shared<Material>();
    m->name = name;
    return MaterialRef(m);
  };

  // Built under an inactive holder and switched on at once, so every collider joins physics with
  // its shape already set.
  GameObject& holder = world().createObject("City geometry", &gameObject());
  holder.setActive(false);
  GameObject& tilesRoot = world().createObject("Tiles", &holder);
  GameObject& solidsRoot = world().createObject("Solids", &holder);

  // Stats first: the meshes and triangles move into the library and the colliders.
  stats_.tiles = g.tiles.size();
  stats_.vertices = g.vertexCount();
  stats_.triangles = g.triangleCount();
  stats_.colliderTriangles = g.colliderTriangleCount();
  stats_.boxes = g.boxes.size();
  stats_.buildings = g.buildings;
  stats_.props = g.props;
  stats_.waterZones = failZones ? g.water.size() : 0;

  for (city::CityTile& tile : g.tiles) {
    GameObject& o = world().createObject(
        "Tile " + std::to_string(tile.ix) + " " + std::to_string(tile.iz), &tilesRoot);
    o.setTag("Ground");
    auto& r = o.addComponent<Renderer>();
    r.mesh = tile.mesh.name;
    r.castShadows = false;
    for (const std::string& m : tile.materials) r.materials.push_back(material(m));
    // The name is saved first because the mesh is moved away in the next call; `back()` supplies
    // the key without reading the mesh.
    meshNames_.push_back(tile.mesh.name);
    meshes->define(meshNames_.back(), std::move(tile.mesh));
    if (!tile.far.indices.empty()) {
      std::vector<MaterialRef> farMaterials;
      for (const std::string& m : tile.farMaterials) farMaterials.push_back(material(m));
      r.farMesh = tile.far.name;
      r.farDistance = farDistance;
      meshNames_.push_back(tile.far.name);
      // bakeFar fills the renderer's far materials itself, so slot i matches sub-mesh i of the
      // baked mesh.
      meshes->define(meshNames_.back(), bakeFar(tile.far, farMaterials, material("city far"),
                                                materials, r.farMaterials));
      // The baked copy is in the library now, so the source's memory is released before the next
      // tile.
      tile.far = Mesh{};
    }
    if (!tile.surface.indices.empty()) {
      auto& c = o.addComponent<MeshCollider>();
      c.vertices = std::move(tile.surface.vertices);
      c.indices = std::move(tile.surface.indices);
    }
  }

  // Copied before the list may be cleared below, since forChecks() hands out these boxes in either
  // collider mode.
  solids_ = g.boxes;
  // With solidsInTileMesh, each tile's boxes as closed hulls in one triangle mesh of their own.
  if (solidsInTileMesh) {
    std::map<int, MeshData> solids;
    for (const city::CityBox& b : g.boxes) {
      MeshData& m = solids[b.tile];
      const MeshData box = MeshCollider::boxMesh(b.size);
      const Quat q = Quat::euler(0, b.yaw, 0);
      // Box indices start at 0, so they are shifted past the vertices already there: with 8 in the
      // mesh, the next box's index 0 becomes 8.
      const int base = int(m.vertices.size());
      for (const Vec3& v : box.vertices) m.vertices.push_back(b.center + q * v);
      for (int i : box.indices) m.indices.push_back(base + i);
    }
    for (auto& [tile, mesh] : solids) {
      GameObject& o = world().createObject("Solids " + std::to_string(tile), &solidsRoot);
      o.addComponent<MeshCollider>().setMesh(std::move(mesh));
    }
    // Leaves the box collider loop below with nothing to do, so no box gets two colliders.
    g.boxes.clear();
  }

  // Boxes grouped by tile and heading: one object each, one collider per box.
  std::map<std::pair<int, long>, GameObject*> groups;
  for (const city::CityBox& b : g.boxes) {
    // The yaw is wrapped into one turn and rounded to tenths of a degree, giving an integer key:
    // -90 becomes 270 and then 2700, the same group as a yaw of 270.
    const long heading = std::lround(std::fmod(std::fmod(b.yaw, 360.0) + 360.0, 360.0) * 10);
    GameObject*& o = groups[{b.tile, heading}];
    if (!o) {
      // The heading is cut to five characters for the name: 2700 gives 270.000000 and then 270.0.
      o = &world().createObject(
          "Solids " + std::to_string(b.tile) + " " + std::to_string(heading / 10.0).substr(0, 5),
          &solidsRoot);
      // The turn must be set before any centre is converted below, because that conversion goes
      // through this object's transform.
      o->setLocalEulerAngles(Vec3(0, float(heading) / 10.0f, 0));
    }
    auto& c = o->addComponent<BoxCollider>();
    c.size = b.size;
    c.center = o->inverseTransformPoint(b.center);
  }

  if (failZones && !g.water.empty()) {
    GameObject& waterRoot = world().createObject("Water", &holder);
    for (size_t i = 0; i < g.water.size(); ++i) {
      const city::CityWater& w = g.water[i];
      GameObject& o = world().createObject("Water " + std::to_string(i + 1), &waterRoot);
      o.setTag("isfailed");
      o.setPosition(w.center);
      o.setLocalEulerAngles(Vec3(0, w.yaw, 0));
      auto& c = o.addComponent<BoxCollider>();
      // A trigger reports contact without blocking, so a vehicle can enter the volume.
      c.isTrigger = true;
      c.size = w.size;
    }
  }
  holder.setActive(true);
}

// Works on local objects only, leaving the component's state alone; a load failure comes back as
// the single problem instead of an exception.
std::vector<std::string> CityWorld::checkFile() const {
  try {
    const city::CityData data = city::loadCity(resolvedPath());
    const city::RoadShape roads(data);
    const city::LaneGraph lanes(roads);
    return city::checkCity(data, roads, lanes);
  } catch (const std::exception& e) {
    return {e.what()};
  }
}

// The data is declared before the roads that refer to it, so it is destroyed after them.
struct CityWorld::Loaded {
  std::unique_ptr<city::CityData> data;
  std::unique_ptr<city::RoadShape> roads;
  std::unique_ptr<city::LaneGraph> lanes;
  std::vector<city::CityBox> solids;
};

CityWorld::CheckView CityWorld::forChecks() const {
  if (lanes_) return {data_.get(), lanes_.get(), &solids_};
  if (!loaded_) {
    // Shared by path while a world holds it: the level scene's worlds of one file load it once.
    static std::map<std::string, std::weak_ptr<const Loaded>> shared;
    const std::string path = resolvedPath();
    // The map holds weak pointers, so an entry whose last holder has gone locks to null and the
    // file is read again.
    loaded_ = shared[path].lock();
    if (!loaded_) {
      auto l = std::make_shared<Loaded>();
      try {
        l->data = std::make_unique<city::CityData>(city::loadCity(path));
        l->roads = std::make_unique<city::RoadShape>(*l->data);
        l->lanes = std::make_unique<city::LaneGraph>(*l->roads);
        l->solids = city::buildCityGeometry(*l->data, *l->roads,
                                            city::cityProps(*l->data, *l->roads), tileSize)
                        .boxes;
      } catch (const std::exception&) {
        // A null lane graph marks the whole load as failed, even when the error came later, while
        // making the solids.
        l->lanes.reset();
      }
      // A failed load is shared as well, so the same file is not retried while a world still holds
      // the result.
      shared[path] = l;
      loaded_ = std::move(l);
    }
  }
  if (!loaded_->lanes) return {};
  return {loaded_->data.get(), loaded_->lanes.get(), &loaded_->solids};
}

void CityWorld::onDestroy() {
  // Chooses the library by the same rule as the build: the component's own if it made one,
  // otherwise the world's, which may be absent.
  if (MeshLibrary* meshes = ownLibrary_ ? ownLibrary_.get() : world().service<MeshLibrary>())
    for (const std::string& name : meshNames_) meshes->erase(name);
  meshNames_.clear();
}

ENG_COMPONENT(CityWorld) {
  t.field("city", &CityWorld::city);
  t.field("tileSize", &CityWorld::tileSize);
  t.field("failZones", &CityWorld::failZones);
  t.field("solidsInTileMesh", &CityWorld::solidsInTileMesh);
  t.field("farDistance", &CityWorld::farDistance);
  t.check([](const CityWorld& c, CheckReport& r) {
    if (c.tileSize < 20) r.fail("tileSize", "tiles smaller than 20 m make too many objects");
    // Written as a negated comparison so that NaN is rejected along with negative distances.
    if (!(c.farDistance >= 0)) r.fail("farDistance", "must be 0 or more metres");
    // Missing data without a recorded problem is normal for an inactive object, so the file is
    // checked directly; on an active one the same state is reported as a failure below.
    if (!c.data() && c.problems().empty() && !c.gameObject().activeInHierarchy()) {
      // Not built yet (a level that switches it on): the file and its city checks all the same.
      for (const std::string& p : c.checkFile()) r.fail("city", p);
      return;
    }
    if (!c.data() && c.problems().empty()) r.fail("city", "the city was not loaded");
    for (const std::string& p : c.problems()) r.fail("city", p);
  });
}

}  // namespace eng
