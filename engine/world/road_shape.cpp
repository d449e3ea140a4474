/*
 * Turns the city's plan data into ground heights, sampled road centre lines and the cleared radius
 * at each node. The RoadShape constructor builds everything in a fixed order: node slots, segment
 * samples, junction radii, then the trims, which need both the lengths and the radii. The queries
 * afterwards read those tables, finding a node's slot by binary search in the sorted id list.
 * RoadShape holds a reference to the city data, so that data must outlive it, and later edits to
 * it do not reach the samples.
 */
#include "engine/world/road_shape.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng::city {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

bool insideLot(const Lot& lot, double x, double z, double margin) {
  const double a = lot.yaw * kPi / 180.0;
  const double dx = x - lot.x, dz = z - lot.z;
  // The lot's own axes: X turned clockwise by yaw (seen from above).
  const double lx = dx * std::cos(a) - dz * std::sin(a);
  // With yaw 90, width 20 and depth 10, a point 8 m along +Z from the centre gives lx = -8 and lz
  // = 0, so it is inside: the width now runs along Z. Points exactly on the edge count as inside.
  const double lz = dx * std::sin(a) + dz * std::cos(a);
  return std::abs(lx) <= lot.width / 2 + margin && std::abs(lz) <= lot.depth / 2 + margin;
}

// Builds a whole Ground for one query, copying the hills and scanning the lots, so loops should
// keep a Ground of their own.
double terrainHeight(const CityData& city, double x, double z) {
  return Ground(city).height(x, z);
}

Ground::Ground(const CityData& city) : hills_(city.terrain.hills), bed_(city.terrain.bedDepth) {
  for (const Lot& l : city.lots)
    if (l.kind == "water") {
      // The sine and cosine are stored per lot so that height() needs no trigonometry to test for
      // water.
      const double a = l.yaw * kPi / 180.0;
      water_.push_back({l.x, l.z, std::cos(a), std::sin(a), l.width / 2, l.depth / 2});
    }
}

// Water is tested first and wins outright: inside a water lot the hills are ignored and the bed
// depth is returned.
double Ground::height(double x, double z) const {
  for (const Water& w : water_) {
    const double dx = x - w.x, dz = z - w.z;
    if (std::abs(dx * w.c - dz * w.s) <= w.hw && std::abs(dx * w.s + dz * w.c) <= w.hd) return bed_;
  }
  double h = 0;
  // Overlapping hills add up. Each is a raised cosine, level at its top and at its rim: height 20
  // and radius 100 give 20 at the centre, 10 at 50 m and 0 at 100 m. The strict comparison also
  // keeps a hill of radius zero from being divided by.
  for (const Hill& hill : hills_) {
    const double dx = x - hill.x, dz = z - hill.z, d2 = dx * dx + dz * dz;
    if (d2 < hill.radius * hill.radius)
      h += hill.height * 0.5 * (1 + std::cos(kPi * std::sqrt(d2) / hill.radius));
  }
  return h;
}

// X goes first in atan2, so +Z gives 0 and +X gives 90; results run from -180 to 180.
double headingOf(Vec3 d) {
  return std::atan2(d.x, d.z) * 180.0 / kPi;
}
Vec3 directionOf(double heading) {
  const double a = heading * kPi / 180.0;
  return Vec3(static_cast<float>(std::sin(a)), 0, static_cast<float>(std::cos(a)));
}

// Needs at least one sample, sorted by s. The search finds the first sample at or beyond s and
// blends it with the one before.
PathSample SegmentShape::at(double s, double right) const {
  s = std::clamp(s, 0.0, length);
  auto it = std::lower_bound(samples.begin(), samples.end(), s,
                             [](const PathSample& p, double v) { return p.s < v; });
  PathSample r;
  if (it == samples.begin()) {
    r = samples.front();
  } else if (it == samples.end()) {
    r = samples.back();
  } else {
    const PathSample& b = *it;
    const PathSample& a = *(it - 1);
    const double t = b.s > a.s ? (s - a.s) / (b.s - a.s) : 0;
    r.p = lerpUnclamped(a.p, b.p, static_cast<float>(t));
    // A blend of two unit vectors is shorter than one, so it is normalised again before the
    // sideways offset uses it.
    r.dir = lerpUnclamped(a.dir, b.dir, static_cast<float>(t)).normalized();
    r.s = s;
  }
  if (right != 0) r.p += rightOf(r.dir) * static_cast<float>(right);
  return r;
}

RoadShape::RoadShape(const CityData& city, double step) : city_(city), ground_(city) {
  for (const Node& n : city.nodes) nodeIds_.push_back(n.id);
  std::sort(nodeIds_.begin(), nodeIds_.end());
  atNode_.resize(nodeIds_.size());
  radius_.assign(nodeIds_.size(), 0);
  needed_.assign(nodeIds_.size(), 0);

  shapes_.resize(city.segments.size());
  for (size_t i = 0; i < city.segments.size(); ++i) {
    const Segment& seg = city.segments[i];
    const Node& na = *city.node(seg.a);
    const Node& nb = *city.node(seg.b);
    atNode_[nodeSlot(seg.a)].push_back(i);
    // A segment that loops back to its own node is listed there once.
    if (seg.b != seg.a) atNode_[nodeSlot(seg.b)].push_back(i);
    const double ha = ground_.height(na.x, na.z) + na.lift;
    const double hb = ground_.height(nb.x, nb.z) + nb.lift;
    // The plan curve: a straight line or a quadratic through the control point.
    auto plan = [&](double t) {
      if (!seg.curved) return std::pair{na.x + (nb.x - na.x) * t, na.z + (nb.z - na.z) * t};
      const double u = 1 - t;
      return std::pair{u * u * na.x + 2 * u * t * seg.cx + t * t * nb.x,
                       u * u * na.z + 2 * u * t * seg.cz + t * t * nb.z};
    };
    // Fine pass for the length, then samples about `step` apart.
    const int fine = 64;
    // Equal steps of the curve parameter are not equal distances on a quadratic, so this table
    // records the distance covered after each of 64 chords.
    std::vector<double> arc(fine + 1, 0);
    for (int k = 1; k <= fine; ++k) {
      auto [x0, z0] = plan(double(k - 1) / fine);
      auto [x1, z1] = plan(double(k) / fine);
      arc[k] = arc[k - 1] + std::hypot(x1 - x0, z1 - z0);
    }
    SegmentShape& sh = shapes_[i];
    sh.length = arc[fine];
    // The spacing is rounded down to fit the length evenly: 10 m at step 4 gives 3 intervals of
    // 3.33 m. At least one interval means there are always two samples.
    const int count = std::max(1, static_cast<int>(std::ceil(sh.length / step)));
    for (int k = 0; k <= count; ++k) {
      const double s = sh.length * k / count;
      // Invert the arc length table.
      auto it = std::lower_bound(arc.begin(), arc.end(), s);
      // For s = 0 the search returns entry 0; raising it to 1 keeps hi - 1 valid. The upper limit
      // covers rounding past the last entry.
      size_t hi = std::min<size_t>(fine, std::max<size_t>(1, size_t(it - arc.begin())));
      double t0 = double(hi - 1) / fine, t1 = double(hi) / fine;
      double f = arc[hi] > arc[hi - 1] ? (s - arc[hi - 1]) / (arc[hi] - arc[hi - 1]) : 0;
      double t = t0 + (t1 - t0) * f;
      auto [x, z] = plan(t);
      // The direction comes from two plan points either side of t; at the ends one of them is
      // clamped, leaving a one-sided difference.
      auto [xa, za] = plan(std::max(0.0, t - 1e-3));
      auto [xb, zb] = plan(std::min(1.0, t + 1e-3));
      const double lift = na.lift + (nb.lift - na.lift) * (s / std::max(sh.length, 1e-9));
      // A bridge runs in a straight grade between its end heights, whatever lies below, while
      // other roads follow the ground plus the blended lift.
      const double y = seg.bridge ? ha + (hb - ha) * (s / std::max(sh.length, 1e-9))
                                  : ground_.height(x, z) + lift;
      PathSample p;
      p.p = Vec3(float(x), float(y), float(z));
      p.dir = Vec3(float(xb - xa), 0, float(zb - za)).normalized();
      p.s = s;
      sh.samples.push_back(p);
    }
  }

  // Junction radii: where three or more roads meet, far enough out for the widest to clear the
  // others; a bend (two roads) overlaps a little; a dead end not at all.
  for (size_t slot = 0; slot < nodeIds_.size(); ++slot) {
    const auto& segs = atNode_[slot];
    double widest = 0;
    for (size_t i : segs) widest = std::max(widest, city.segments[i].halfWidth());
    double r = 0;
    if (segs.size() >= 3)
      r = widest + 2.0;
    else if (segs.size() == 2)
      r = widest * 0.5;
    needed_[slot] = r;
    // Taking at most 40% of each segment leaves at least a fifth of it between its two junctions.
    // With three roads of half width 5 the need is 7, but a 10 m segment among them cuts the
    // radius to 4 for the whole node.
    for (size_t i : segs) r = std::min(r, shapes_[i].length * 0.4);
    radius_[slot] = r;
  }
  for (size_t i = 0; i < city.segments.size(); ++i) {
    shapes_[i].trimA = radius_[nodeSlot(city.segments[i].a)];
    shapes_[i].trimB = shapes_[i].length - radius_[nodeSlot(city.segments[i].b)];
  }
}

// Turns a node id into its position in the per-node tables, and throws for an unknown id instead
// of returning a neighbour's slot.
size_t RoadShape::nodeSlot(int nodeId) const {
  auto it = std::lower_bound(nodeIds_.begin(), nodeIds_.end(), nodeId);
  if (it == nodeIds_.end() || *it != nodeId)
    throw std::out_of_range("no node " + std::to_string(nodeId));
  return size_t(it - nodeIds_.begin());
}

size_t RoadShape::segmentIndex(int id) const {
  for (size_t i = 0; i < city_.segments.size(); ++i)
    if (city_.segments[i].id == id) return i;
  throw std::out_of_range("no segment " + std::to_string(id));
}

const std::vector<size_t>& RoadShape::segmentsAt(int nodeId) const {
  return atNode_[nodeSlot(nodeId)];
}
double RoadShape::junctionRadius(int nodeId) const {
  return radius_[nodeSlot(nodeId)];
}
double RoadShape::neededRadius(int nodeId) const {
  return needed_[nodeSlot(nodeId)];
}
double RoadShape::nodeHeight(int nodeId) const {
  const Node& n = *city_.node(nodeId);
  return ground_.height(n.x, n.z) + n.lift;
}
Vec3 RoadShape::nodePoint(int nodeId) const {
  const Node& n = *city_.node(nodeId);
  return Vec3(float(n.x), float(nodeHeight(nodeId)), float(n.z));
}

}  // namespace eng::city
