// The shape of the roads in space: the terrain height, each segment's centre line sampled with
// its heights, and how far each segment stops short of its junctions. The lane graph and the
// geometry are both built on it, so they agree to the centimetre.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/world/city_data.h"

namespace eng::city {

// Ground height at (x, z): the hills, and the bed under water lots.
double terrainHeight(const CityData& city, double x, double z);
// True when (x, z) lies in the lot's rectangle grown by `margin` metres.
bool insideLot(const Lot& lot, double x, double z, double margin = 0);
// The unit vector to the right of a horizontal direction (X east, Z north: right of north is east).
inline Vec3 rightOf(Vec3 d) {
  return Vec3(d.z, 0, -d.x).normalized();
}
// Heading in degrees clockwise from +Z of a horizontal direction.
double headingOf(Vec3 d);
Vec3 directionOf(double headingDegrees);

// The same ground height, with the water lots and hills looked up once (for many queries).
class Ground {
 public:
  explicit Ground(const CityData& city);
  double height(double x, double z) const;

 private:
  struct Water {
    double x, z, c, s, hw, hd;
  };
  std::vector<Water> water_;
  std::vector<Hill> hills_;
  double bed_;
};

struct PathSample {
  Vec3 p;    // on the road surface
  Vec3 dir;  // horizontal unit direction of travel (forward)
  double s;  // metres from node a
};

struct SegmentShape {
  std::vector<PathSample> samples;  // from node a to node b, about every `step` metres
  double length = 0;
  double trimA = 0, trimB = 0;  // where the segment's own surface starts and ends (metres)

  // The point and direction at distance s (clamped), offset sideways by `right` metres.
  PathSample at(double s, double right = 0) const;
};

class RoadShape {
 public:
  explicit RoadShape(const CityData& city, double step = 4.0);

  const CityData& city() const { return city_; }
  double ground(double x, double z) const { return ground_.height(x, z); }
  // By segment index (the position in city.segments).
  const SegmentShape& segment(size_t index) const { return shapes_[index]; }
  size_t segmentIndex(int id) const;  // throws std::out_of_range for an unknown id
  // Segments that meet at a node, by index, and the junction radius there.
  const std::vector<size_t>& segmentsAt(int nodeId) const;
  double junctionRadius(int nodeId) const;
  // The radius the junction would need (before it is cut down to fit short segments).
  double neededRadius(int nodeId) const;
  // The road height at a node (terrain plus lift).
  double nodeHeight(int nodeId) const;
  Vec3 nodePoint(int nodeId) const;

 private:
  const CityData& city_;
  Ground ground_;
  std::vector<SegmentShape> shapes_;
  std::vector<int> nodeIds_;                 // sorted
  std::vector<std::vector<size_t>> atNode_;  // by position in nodeIds_
  std::vector<double> radius_, needed_;
  size_t nodeSlot(int nodeId) const;
};

}  // namespace eng::city
