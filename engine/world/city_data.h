// The city as data: the road graph, bus bays, lots, extra props, named places, districts and the
// terrain, exactly as the city file holds them (docs/city.md describes the file).
//
// Everything else is derived from this: the lane graph (lane_graph.h), the props that streets and
// lots imply (city_props.h), the meshes and colliders (city_geometry.h). Coordinates are metres
// in the world's frame (X east, Z north, Y up); headings and yaws are degrees clockwise from +Z
// seen from above, like a scene object's Y Euler angle.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng::city {

struct Node {
  int id = 0;
  double x = 0, z = 0;
  // Height of the road above the terrain at this node (bridge ends, ramps); 0 on the ground.
  double lift = 0;
  // Traffic signals stand at this junction.
  bool signal = false;
};

struct Segment {
  int id = 0;
  int a = 0, b = 0;  // node ids; "forward" runs from a to b
  int lanesForward = 1;
  int lanesBackward = 1;  // 0: one-way
  double laneWidth = 3.5;
  double sidewalk = 2.5;  // width on each side; 0: none (country roads, the ring)
  // A curved segment is a quadratic curve from a to b pulled towards this control point.
  bool curved = false;
  double cx = 0, cz = 0;
  // A bridge keeps a straight slope between its nodes' heights instead of following the ground.
  bool bridge = false;
  std::string kind = "street";  // street, avenue, ring, country, port, roundabout, access
  std::string name;

  // The road's edges, metres right of the centre line (left is negative): a two-way road has its
  // forward lanes right of the line and the others left; a one-way road is centred on it.
  double rightEdge() const {
    return lanesBackward > 0 ? laneWidth * lanesForward : laneWidth * lanesForward * 0.5;
  }
  double leftEdge() const {
    return lanesBackward > 0 ? -laneWidth * lanesBackward : -laneWidth * lanesForward * 0.5;
  }
  double halfWidth() const { return std::max(rightEdge(), -leftEdge()); }
  // Where lane `index` (0 by the kerb) of a direction runs, metres right of the centre line.
  double laneOffset(int direction, int index) const {
    return direction > 0 ? rightEdge() - (index + 0.5) * laneWidth
                         : leftEdge() + (index + 0.5) * laneWidth;
  }
};

// A pocket beside the kerb where a bus stops; `at` is metres from the segment's node a along it.
struct BusBay {
  int segment = 0;
  double at = 0;
  int side = 1;  // +1 right of the forward direction, -1 left
  double length = 24;
  double depth = 3.2;
  bool shelter = true;
};

// A painted parking bay: centre, heading (the direction a vehicle faces when parked), size.
struct ParkingBay {
  double x = 0, z = 0, heading = 0;
  double width = 2.8, length = 5.5;
};

// A piece of land beside the roads. Kinds: tower, house, shed (buildings), parking, yard,
// fuel_station, refinery, tank_farm, dock (paved; roads may run into them), park, field, forest,
// water (a fail zone), island (a roundabout's centre).
struct Lot {
  int id = 0;
  std::string kind;
  double x = 0, z = 0;            // centre
  double width = 10, depth = 10;  // along the lot's X and Z after `yaw`
  double yaw = 0;
  double height = 0;          // buildings: wall height
  std::string roof = "flat";  // flat, gabled
  std::string material;       // walls (buildings) or surface; empty: the kind's default
  std::string district;
  std::vector<ParkingBay> bays;

  bool isBuilding() const { return kind == "tower" || kind == "house" || kind == "shed"; }
  bool paved() const;
};

// A prop placed by hand (the ones streets and lots imply are derived, see city_props.h).
struct Prop {
  std::string shape;  // lamp, tree, pine, bench, sign, fence, shelter, pump, tank, signal, bollard
  double x = 0, z = 0, yaw = 0;
  double scale = 1;
};

// A named place levels use: where a vehicle stops or arrives. `x`, `z` lie on (or beside) a lane.
struct Place {
  std::string name;
  std::string kind;  // stop, fuel, refinery, yard, parking, dock, start, viewpoint
  double x = 0, z = 0, heading = 0;
  int lot = -1;  // the lot it belongs to, -1 for none
  std::string district;
};

struct District {
  std::string name;
  std::string kind;  // downtown, suburbs, port, countryside, ring
  double minX = 0, minZ = 0, maxX = 0, maxZ = 0;
  std::string ground;  // material of the open ground
};

// The ground: a base height with smooth hills (cosine bumps); water lots sink it to the bed.
struct Hill {
  double x = 0, z = 0, radius = 100, height = 10;
};

struct Terrain {
  double waterLevel = -1.2;
  double bedDepth = -4;
  std::vector<Hill> hills;
};

struct CityData {
  std::string name = "city";
  std::uint64_t seed = 0;
  double minX = -1000, minZ = -1000, maxX = 1000, maxZ = 1000;
  Terrain terrain;
  std::vector<District> districts;
  std::vector<Node> nodes;
  std::vector<Segment> segments;
  std::vector<BusBay> busBays;
  std::vector<Lot> lots;
  std::vector<Prop> props;
  std::vector<Place> places;

  // Lookups by id (nullptr when there is none); ids need not be dense.
  const Node* node(int id) const;
  const Segment* segment(int id) const;
  const Lot* lot(int id) const;
  const Place* place(const std::string& name) const;
};

// Reads a city file's text (JSON, comments allowed). Throws std::runtime_error naming what is
// wrong (a missing field, a wrong type, a segment naming no node) with the record it is in.
CityData parseCity(const std::string& text);
CityData loadCity(const std::string& path);
// The file's text: one record per line, fields in a fixed order, numbers as given, so the same
// data always gives the same bytes. `header` becomes the leading comment lines.
std::string writeCity(const CityData& city, const std::string& header);

}  // namespace eng::city
