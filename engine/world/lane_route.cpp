#include "engine/world/lane_route.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace eng::city {

namespace {

// The nearest point of each lane within `reach` of (x, z), nearest first, at most `most`; with a
// direction, only on lanes running within 60 degrees of it. None within reach: the nearest lane
// point of all.
std::vector<LanePoint> lanesNear(const LaneGraph& g, double x, double z, Vec3 dir, double reach,
                                 size_t most) {
  dir.y = 0;
  const bool directed = dir.length() > 1e-6;
  if (directed) dir = dir.normalized();
  std::vector<LanePoint> found;
  for (const Lane& lane : g.lanes()) {
    std::optional<LanePoint> best;
    double along = 0;
    for (size_t i = 0; i + 1 < lane.points.size(); ++i) {
      const Vec3 a = lane.points[i], b = lane.points[i + 1];
      Vec3 ab = b - a;
      ab.y = 0;
      const double len = ab.length();
      if (len < 1e-6) continue;
      const Vec3 u = ab * float(1 / len);
      if (!directed || u.x * dir.x + u.z * dir.z >= 0.5) {
        const double t = std::clamp(((x - a.x) * u.x + (z - a.z) * u.z) / len, 0.0, 1.0);
        const Vec3 p = a + ab * float(t);
        const double d = std::hypot(p.x - x, p.z - z);
        if (d <= reach && (!best || d < best->distance))
          best =
              LanePoint{lane.id, Vec3(p.x, float(a.y + (b.y - a.y) * t), p.z), d, along + t * len};
      }
      along += len;
    }
    if (best) found.push_back(*best);
  }
  std::sort(found.begin(), found.end(),
            [](const LanePoint& l, const LanePoint& r) { return l.distance < r.distance; });
  if (found.size() > most) found.resize(most);
  if (found.empty())
    if (auto any = g.nearest(x, z)) found.push_back(*any);
  return found;
}

// The lane's points between `lo` and `hi` metres from its start.
void appendLane(const Lane& lane, double lo, double hi, std::vector<Vec3>& out) {
  double at = 0;
  for (size_t i = 0; i < lane.points.size(); ++i) {
    if (i > 0) {
      Vec3 d = lane.points[i] - lane.points[i - 1];
      d.y = 0;
      at += d.length();
    }
    if (at > lo && at < hi) out.push_back(lane.points[i]);
  }
}

}  // namespace

std::vector<Vec3> routeOnLanes(const LaneGraph& graph, Vec3 a, Vec3 b, Vec3 dir) {
  const auto& lanes = graph.lanes();
  // The walk from one lane point to another, as points on the lanes.
  auto walkBetween = [&](const city::LanePoint& start, const city::LanePoint& end) {
    std::vector<Vec3> points;
    const std::vector<int> walk = graph.route(start.lane, end.lane);
    if (walk.empty()) return points;
    points.push_back(start.point);
    constexpr double kAll = 1e300;
    if (walk.size() == 1 && end.along >= start.along) {
      appendLane(lanes[size_t(walk[0])], start.along, end.along, points);
    } else {
      appendLane(lanes[size_t(walk.front())], start.along, kAll, points);
      for (size_t i = 1; i + 1 < walk.size(); ++i) {
        const auto& pts = lanes[size_t(walk[i])].points;
        points.insert(points.end(), pts.begin(), pts.end());
      }
      appendLane(lanes[size_t(walk.back())], -1, end.along, points);
    }
    points.push_back(end.point);
    return points;
  };
  auto length = [](const std::vector<Vec3>& points) {
    double len = 0;
    for (size_t i = 1; i < points.size(); ++i) {
      Vec3 d = points[i] - points[i - 1];
      d.y = 0;
      len += d.length();
    }
    return len;
  };
  // From any lane beside the vehicle that runs its way (a change of lane before it sets off) to
  // any lane by the target, the shortest.
  std::vector<Vec3> local;
  double best = 0;
  for (const city::LanePoint& start : lanesNear(graph, a.x, a.z, dir, 8, 4))
    for (const city::LanePoint& end : lanesNear(graph, b.x, b.z, Vec3(), 6, 4)) {
      std::vector<Vec3> points = walkBetween(start, end);
      if (points.empty()) continue;
      const double len = length(points) + start.distance;
      if (local.empty() || len < best) local = std::move(points), best = len;
    }
  if (local.empty()) return {};
  local.push_back(Vec3(b.x, local.back().y, b.z));
  return local;
}

}  // namespace eng::city
