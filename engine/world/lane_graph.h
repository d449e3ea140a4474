// The lane graph, derived from the road graph: one lane per lane of each segment and direction,
// and a connector lane for every move a junction allows, so that a route is a walk from lane to
// lane along `next`.
//
// Traffic keeps to the right. Lane 0 of a direction is the one by the kerb. At a junction a lane
// goes straight on into the lane of the same number (or the last one there is), turns right only
// from lane 0 into lane 0 and left only from the innermost lane into the innermost lane; at a dead
// end it turns back into the other direction. Where only two segments meet, every lane goes on.
#pragma once

#include <optional>
#include <vector>

#include "engine/world/road_shape.h"

namespace eng::city {

struct Lane {
  int id = 0;                // position in LaneGraph::lanes()
  int segment = -1;          // segment id; -1 for a connector
  int node = -1;             // connector: the junction it crosses
  int direction = 1;         // +1 from the segment's a to b, -1 back
  int index = 0;             // 0 by the kerb
  std::vector<Vec3> points;  // centre line in driving order
  double length = 0;
  std::vector<int> next, prev;

  bool connector() const { return segment < 0; }
};

struct LanePoint {
  int lane = -1;
  Vec3 point;
  double distance = 0;  // from the query point, horizontally
  double along = 0;     // metres from the lane's start
};

class LaneGraph {
 public:
  explicit LaneGraph(const RoadShape& roads);

  const std::vector<Lane>& lanes() const { return lanes_; }
  size_t segmentLaneCount() const { return segmentLanes_; }
  size_t connectorCount() const { return lanes_.size() - segmentLanes_; }

  // The nearest point of any lane (connectors included) to (x, z).
  std::optional<LanePoint> nearest(double x, double z) const;
  // Lanes that cannot reach lane 0, and lanes lane 0 cannot reach (empty: every lane reaches every
  // other, so a route exists between any two places).
  std::vector<int> unreachable() const;
  // A shortest route (by length) from one lane to another, as lane ids; empty when there is none.
  std::vector<int> route(int fromLane, int toLane) const;

 private:
  std::vector<Lane> lanes_;
  size_t segmentLanes_ = 0;
};

}  // namespace eng::city
