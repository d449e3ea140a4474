/*
 * Turns road segments into driving lanes, joins them at the nodes and answers queries on the
 * result. All lanes sit in one list where a lane's id is its index: segment lanes first,
 * connectors after them. The constructor lays the segment lanes, links them by the turning rules,
 * then gives stranded lanes a link where one is possible. Every link is written in both `next` and
 * `prev`, which the reachability and route searches follow.
 */
#include "engine/world/lane_graph.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <queue>

namespace eng::city {

namespace {

double polylineLength(const std::vector<Vec3>& pts) {
  double l = 0;
  for (size_t i = 1; i < pts.size(); ++i) l += distance(pts[i - 1], pts[i]);
  return l;
}

// Needs at least two points, which every lane built here has. Height is dropped, so slopes do not
// affect turn angles.
Vec3 endDirection(const std::vector<Vec3>& pts, bool atStart) {
  Vec3 d = atStart ? pts[1] - pts[0] : pts.back() - pts[pts.size() - 2];
  d.y = 0;
  return d.normalized();
}

// Signed turn from one direction to another in degrees: positive to the right.
double turnAngle(Vec3 from, Vec3 to) {
  // Facing +z and turning to +x gives a cross value of 1 and a dot of 0, hence +90, a right turn.
  const double crossY = from.z * to.x - from.x * to.z;
  return std::atan2(crossY, dot(from, to)) * 180.0 / 3.14159265358979323846;
}

// A smooth connector from the end of one lane to the start of another.
std::vector<Vec3> connectorCurve(Vec3 p0, Vec3 d0, Vec3 p1, Vec3 d1) {
  // With the control at the midpoint the curve is a straight line between the two ends.
  Vec3 control = (p0 + p1) * 0.5f;
  const float denom = d0.x * d1.z - d0.z * d1.x;
  if (std::abs(denom) > 1e-3f) {
    // Where the two lanes' lines cross, if that lies ahead of the first and behind the second.
    const Vec3 w = p1 - p0;
    const float t = (w.x * d1.z - w.z * d1.x) / denom;
    const float u = (w.x * d0.z - w.z * d0.x) / denom;
    if (t > 0 && u > 0 && t < 60 && u < 60) control = p0 + d0 * t;
    // The averaged height makes the climb even: from 2 m to 4 m, the middle point lies at 3 m.
    control.y = (p0.y + p1.y) * 0.5f;
  }
  std::vector<Vec3> pts;
  const int n = 6;
  // Both ends are included, so the connector starts and finishes exactly on the lanes it joins,
  // with seven points in all.
  for (int k = 0; k <= n; ++k) {
    const float t = float(k) / n, s = 1 - t;
    pts.push_back(p0 * (s * s) + control * (2 * s * t) + p1 * (t * t));
  }
  return pts;
}

}  // namespace

LaneGraph::LaneGraph(const RoadShape& roads) {
  const CityData& city = roads.city();
  // Lanes of each segment, cut back to the junction radii.
  struct End {
    int lane;
    int segment;
    int lanesThere;  // lanes of that direction
  };
  std::map<int, std::vector<End>> arriving, leaving;  // by node id
  for (size_t si = 0; si < city.segments.size(); ++si) {
    const Segment& seg = city.segments[si];
    const SegmentShape& sh = roads.segment(si);
    for (int dir : {1, -1}) {
      const int count = dir > 0 ? seg.lanesForward : seg.lanesBackward;
      for (int k = 0; k < count; ++k) {
        const double sideways = seg.laneOffset(dir, k);
        Lane lane;
        lane.id = int(lanes_.size());
        lane.segment = seg.id;
        lane.direction = dir;
        lane.index = k;
        const double from = sh.trimA, to = sh.trimB;
        // Points lie at most 4 m apart: a 10 m stretch gets 3 steps and 4 points. The minimum of
        // one step guarantees two points even for a very short stretch, which endDirection()
        // relies on.
        const int steps = std::max(1, int(std::ceil((to - from) / 4.0)));
        for (int j = 0; j <= steps; ++j) {
          const double s = from + (to - from) * j / steps;
          lane.points.push_back(sh.at(s, sideways).p);
        }
        // Sampling runs from a to b, so backward lanes are flipped into driving order. The ends
        // used for connecting depend on this.
        if (dir < 0) std::reverse(lane.points.begin(), lane.points.end());
        lane.length = polylineLength(lane.points);
        const int start = dir > 0 ? seg.a : seg.b, end = dir > 0 ? seg.b : seg.a;
        leaving[start].push_back({lane.id, seg.id, count});
        arriving[end].push_back({lane.id, seg.id, count});
        lanes_.push_back(std::move(lane));
      }
    }
  }
  // Taken before any connector is added; it marks where connectors begin in the list.
  segmentLanes_ = lanes_.size();

  auto connect = [this](int from, int to, int node) {
    Lane c;
    c.id = int(lanes_.size());
    c.node = node;
    // These references hold only until the push_back at the end, which may move the list, so both
    // neighbours are read and linked before it.
    const Lane& a = lanes_[from];
    const Lane& b = lanes_[to];
    c.points = connectorCurve(a.points.back(), endDirection(a.points, false), b.points.front(),
                              endDirection(b.points, true));
    c.length = polylineLength(c.points);
    c.prev.push_back(from);
    c.next.push_back(to);
    lanes_[from].next.push_back(c.id);
    lanes_[to].prev.push_back(c.id);
    lanes_.push_back(std::move(c));
  };

  for (const Node& n : city.nodes) {
    const auto& in = arriving[n.id];
    const auto& out = leaving[n.id];
    const size_t roadsHere = roads.segmentsAt(n.id).size();
    for (const End& e : in) {
      // By value: connecting adds lanes, which moves the list.
      const int laneIndex = lanes_[e.lane].index;
      const Vec3 din = endDirection(lanes_[e.lane].points, false);
      for (const End& o : out) {
        const int targetIndex = lanes_[o.lane].index;
        const Vec3 dout = endDirection(lanes_[o.lane].points, true);
        const bool sameSegment = o.segment == e.segment;
        if (sameSegment && roadsHere > 1) continue;  // U-turns only at dead ends
        const int inLanes = e.lanesThere, outLanes = o.lanesThere;
        bool allowed;
        // Straight on: into the lane of the same number, the last lane also into any extra ones.
        const bool straight = targetIndex == std::min(laneIndex, outLanes - 1) ||
                              (laneIndex == inLanes - 1 && targetIndex > laneIndex);
        // At dead ends and where two segments meet the angle is ignored, so even a sharp bend
        // carries all its lanes on.
        if (sameSegment || roadsHere <= 2) {
          allowed = straight;
        } else {
          const double turn = turnAngle(din, dout);
          if (turn > 35)
            allowed = laneIndex == 0 && targetIndex == 0;
          else if (turn < -35)
            allowed = laneIndex == inLanes - 1 && targetIndex == outLanes - 1;
          else
            allowed = straight;
        }
        if (allowed) connect(e.lane, o.lane, n.id);
      }
    }
    // Where the rules leave a lane with no way on (two lanes into a one-lane roundabout) or no
    // way in, it joins the straightest move there is, so that no lane is a trap.
    auto straightness = [&](const End& e, const End& o) {
      // The value 1e9 marks a forbidden U-turn, and the loops below skip it. Otherwise the score
      // is the turn in degrees plus one per lane of index difference, so a 10 degree turn that
      // shifts one lane scores 11.
      if (o.segment == e.segment && roadsHere > 1) return 1e9;
      return std::abs(turnAngle(endDirection(lanes_[e.lane].points, false),
                                endDirection(lanes_[o.lane].points, true))) +
             std::abs(lanes_[e.lane].index - lanes_[o.lane].index);
    };
    // Must follow the main pass, as an empty `next` is what shows that the rules gave nothing. If
    // no move is open, the lane stays without a way on.
    for (const End& e : in) {
      if (!lanes_[e.lane].next.empty()) continue;
      const End* best = nullptr;
      for (const End& o : out)
        if (straightness(e, o) < 1e9 && (!best || straightness(e, o) < straightness(e, *best)))
          best = &o;
      if (best) connect(e.lane, best->lane, n.id);
    }
    // Runs after the loop above, so connectors just added there already count as a way in.
    for (const End& o : out) {
      if (!lanes_[o.lane].prev.empty()) continue;
      const End* best = nullptr;
      for (const End& e : in)
        if (straightness(e, o) < 1e9 && (!best || straightness(e, o) < straightness(*best, o)))
          best = &e;
      if (best) connect(best->lane, o.lane, n.id);
    }
  }
}

// Scans every piece of every lane, so the cost grows with the whole city. On an exact tie the
// earlier lane wins, which favours segment lanes over connectors.
std::optional<LanePoint> LaneGraph::nearest(double x, double z) const {
  std::optional<LanePoint> best;
  for (const Lane& lane : lanes_) {
    double along = 0;
    for (size_t i = 1; i < lane.points.size(); ++i) {
      const Vec3 a = lane.points[i - 1], b = lane.points[i];
      const double ex = b.x - a.x, ez = b.z - a.z;
      const double len2 = ex * ex + ez * ez;
      // For a piece from (0, 0) to (10, 0) and the point (4, 3), t is 0.4 and the distance 3. A
      // piece of no horizontal length uses its start, avoiding a division by zero.
      double t = len2 > 0 ? ((x - a.x) * ex + (z - a.z) * ez) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double px = a.x + ex * t, pz = a.z + ez * t;
      const double d = std::hypot(x - px, z - pz);
      if (!best || d < best->distance) {
        best = LanePoint{lane.id, lerpUnclamped(a, b, float(t)), d, along + std::sqrt(len2) * t};
      }
      along += std::sqrt(len2);
    }
  }
  return best;
}

// Two walks from lane 0 are enough: one along `next` finds what it can reach, one along `prev`
// finds what can reach it. Lanes in both sets can all reach each other through lane 0.
std::vector<int> LaneGraph::unreachable() const {
  if (lanes_.empty()) return {};
  auto walk = [this](bool forward) {
    std::vector<char> seen(lanes_.size(), 0);
    std::vector<int> stack{0};
    seen[0] = 1;
    while (!stack.empty()) {
      const int l = stack.back();
      stack.pop_back();
      for (int n : forward ? lanes_[l].next : lanes_[l].prev)
        if (!seen[n]) {
          // Marked when pushed, so a lane enters the stack only once and loops in the graph end.
          seen[n] = 1;
          stack.push_back(n);
        }
    }
    return seen;
  };
  const auto ahead = walk(true), behind = walk(false);
  std::vector<int> out;
  for (size_t i = 0; i < lanes_.size(); ++i)
    if (!ahead[i] || !behind[i]) out.push_back(int(i));
  return out;
}

// Dijkstra's search over lane ids. Ids outside the list give an empty route, and equal ids give a
// route of that one lane.
std::vector<int> LaneGraph::route(int fromLane, int toLane) const {
  const size_t n = lanes_.size();
  if (fromLane < 0 || toLane < 0 || size_t(fromLane) >= n || size_t(toLane) >= n) return {};
  std::vector<double> dist(n, 1e300);
  std::vector<int> back(n, -1);
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[fromLane] = 0;
  open.push({0, fromLane});
  while (!open.empty()) {
    auto [d, l] = open.top();
    open.pop();
    // An improved lane is pushed again and its old entry stays in the queue; this skips the
    // outdated one.
    if (d > dist[l]) continue;
    if (l == toLane) break;
    for (int m : lanes_[l].next) {
      // A step costs the length of the lane being left, so dist is the way to a lane's start. From
      // a 50 m lane over a 10 m connector, the next lane gets 60. The target's own length is left
      // out, which is the same for every route.
      const double nd = d + lanes_[l].length;
      if (nd < dist[m]) {
        dist[m] = nd;
        back[m] = l;
        open.push({nd, m});
      }
    }
  }
  if (dist[toLane] >= 1e300) return {};
  std::vector<int> path;
  // Walks back from the target; the start lane's entry is still -1 and ends the loop.
  for (int l = toLane; l >= 0; l = back[l]) path.push_back(l);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace eng::city
