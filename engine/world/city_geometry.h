// The city's geometry, built from its data: meshes for drawing and shapes for physics.
//
// Static geometry is merged per square tile of the map (200 m by default): each tile is one mesh
// whose sub-mesh i is drawn with material i of the tile's list (materials by name, see
// scenes/materials.json), holding the ground (where nothing laid over it hides it), road surfaces,
// junctions, kerbs, pavements, markings, lot surfaces, buildings (walls with a window band per
// floor, flat or gabled roofs) and every prop (instances of a few shapes, see city_props.h). UVs
// are in metres / 4 on flat surfaces and in window bays (u) and floors (v) on building walls, so
// textures repeat at a readable scale. Each tile also has a far version without the small details
// (see CityTile::far).
//
// For physics each tile has one triangle mesh (ground, roads, pavements and kerbs, paved lots)
// and the city a list of boxes (buildings, solid props, bridge railings and piers); water lots
// are fail-zone volumes.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh.h"
#include "engine/world/city_data.h"
#include "engine/world/road_shape.h"

namespace eng::city {

struct CityTile {
  int ix = 0, iz = 0;
  Mesh mesh;
  std::vector<std::string> materials;  // one per sub-mesh
  // The tile as it is drawn from afar: the ground, roads, lots, buildings and the landmark props
  // (tanks, containers, canopies); no markings, kerbs or small props.
  Mesh far;
  std::vector<std::string> farMaterials;
  MeshData surface;  // the collider triangles
};

struct CityBox {
  Vec3 center;
  Vec3 size;
  float yaw = 0;
  int tile = 0;  // index in CityGeometry::tiles of the tile it stands in (-1: none)
};

struct CityWater {
  Vec3 center;  // of the volume, from the bed to a little above the surface
  Vec3 size;
  float yaw = 0;
  int lot = 0;
};

struct CityGeometry {
  double tileSize = 200;
  std::vector<CityTile> tiles;
  std::vector<CityBox> boxes;
  std::vector<CityWater> water;
  size_t buildings = 0;
  size_t props = 0;
  // Ground cells (10 m near, 40 m far) and how many of them the drawn meshes leave out, hidden
  // under roads, pavements, lots and buildings (the collider keeps every fine cell).
  size_t groundCells = 0, groundCellsLeftOut = 0;
  size_t coarseCells = 0, coarseCellsLeftOut = 0;
  // Cells drawn as one triangle: the other half hidden.
  size_t groundHalvesLeftOut = 0, coarseHalvesLeftOut = 0;

  size_t vertexCount() const;
  size_t triangleCount() const;
  size_t colliderTriangleCount() const;
};

CityGeometry buildCityGeometry(const CityData& city, const RoadShape& roads,
                               const std::vector<Prop>& props, double tileSize = 200);

}  // namespace eng::city
