// The city in a scene: place one CityWorld and it loads the city file, derives the lane graph and
// builds the geometry when it is created, windowed or headless alike.
//
// Under its object it makes (all static):
//   "Tiles/Tile X Z"   a Renderer drawing mesh "city/tile X Z" of the world's MeshLibrary
//                      (sub-mesh i with material i) and a MeshCollider of the tile's ground, roads,
//                      pavements and paved lots; tagged "Ground"; beyond `farDistance` it draws
//                      "city/far X Z", the tile without its small details, mostly in one call;
//   "Solids/..."       box colliders of the buildings and solid props, a few objects per tile
//                      (or, with `solidsInTileMesh`, those boxes in the tiles' meshes instead);
//   "Water/Water N"    with `failZones`, a trigger box over each water lot, tagged "isfailed".
// The meshes are taken out of the library again when the component is destroyed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/world/city_data.h"
#include "engine/world/city_geometry.h"
#include "engine/world/lane_graph.h"
#include "engine/world/road_shape.h"

namespace eng {

class MeshLibrary;

class CityWorld : public Component {
 public:
  // The city file, relative to the scene folder (or absolute).
  std::string city = "city.json";
  float tileSize = 200;
  // Water lots become "isfailed" trigger volumes.
  bool failZones = true;
  // Buildings and props as closed boxes in their tile's triangle mesh instead of box colliders:
  // the same walls for a vehicle, a hundred static colliders instead of thousands (see
  // bench/bench_city for what each costs a physics step).
  bool solidsInTileMesh = false;
  // Tiles farther than this (metres, from the camera to the tile's nearest point) are drawn in
  // their far version: walls, windows and roofs in plain colour, no markings, kerbs or small
  // props.
  float farDistance = 160;

  // What was loaded (nullptr before creation or when the file did not load).
  const city::CityData* data() const { return data_.get(); }
  const city::RoadShape* roads() const { return roads_.get(); }
  const city::LaneGraph* lanes() const { return lanes_.get(); }
  // The problems the validator reports (the file's, or the city checks').
  const std::vector<std::string>& problems() const { return problems_; }

  struct Stats {
    size_t tiles = 0, vertices = 0, triangles = 0, colliderTriangles = 0, boxes = 0, buildings = 0,
           props = 0, waterZones = 0;
  };
  const Stats& stats() const { return stats_; }

  // A drive on the lane graph from `from` to `to` (world positions): the shortest walk of lanes
  // from a lane within 8 m of `from` (running within 60 degrees of `heading`, when one is given)
  // to a lane within 6 m of `to` (the nearest lanes when none is), then `to` itself; as world
  // positions on the road, under the object's transform. Empty when the city is not loaded or no
  // walk exists.
  std::vector<Vec3> route(Vec3 from, Vec3 to, Vec3 heading = Vec3()) const;
  // The horizontal distance from a world position to the nearest lane (-1: no city).
  double distanceToLane(Vec3 at) const;

  // What the validator lays a level's route and its objects against, in this object's frame: the
  // lane graph and the solid boxes (buildings, solid props, railings) of the built world, or, for
  // a world not built yet, of its file, loaded once and shared by the worlds of the same file
  // while any holds it. Empty pointers when the city does not load.
  struct CheckView {
    const city::CityData* data = nullptr;
    const city::LaneGraph* lanes = nullptr;
    const std::vector<city::CityBox>* solids = nullptr;
  };
  CheckView forChecks() const;

  // Loads the city file on its own and runs the city checks on it (for a world that is not
  // built yet); the problems found.
  std::vector<std::string> checkFile() const;

  // Where `city` is read from in this world.
  std::string resolvedPath() const;

  void onCreate() override;
  void onDestroy() override;

 private:
  void build(city::CityGeometry& geometry);

  std::unique_ptr<city::CityData> data_;
  std::unique_ptr<city::RoadShape> roads_;
  std::unique_ptr<city::LaneGraph> lanes_;
  std::vector<std::string> problems_;
  std::vector<std::string> meshNames_;
  std::unique_ptr<MeshLibrary> ownLibrary_;  // when the world has none
  std::vector<city::CityBox> solids_;        // of the built world
  struct Loaded;
  mutable std::shared_ptr<const Loaded> loaded_;  // forChecks() of a world not built
  Stats stats_;
};

}  // namespace eng
