/*
 * Looks for problems in a city's data and in routes through it, and returns them as lines of text,
 * with an empty list when it finds none. checkCity runs four passes into one list: the road graph,
 * the lanes, lots lying on roads, then places and bus bays. checkRoute walks a route's points,
 * matches each to the lanes near it with lanesAround, and asks linked whether the lanes of one
 * point lead to those of the next. solidAt stands apart and finds the box a point lies in.
 */
#include "engine/world/city_checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/world/city_geometry.h"

namespace eng::city {

namespace {

std::string segName(const Segment& s) {
  return "segment " + std::to_string(s.id) + (s.name.empty() ? "" : " (" + s.name + ")");
}

void checkGraph(const CityData& city, const RoadShape& roads, std::vector<std::string>& out) {
  std::set<int> ids;
  for (const Node& n : city.nodes)
    if (!ids.insert(n.id).second) out.push_back("node " + std::to_string(n.id) + " is there twice");
  std::set<int> segIds;
  for (size_t i = 0; i < city.segments.size(); ++i) {
    const Segment& s = city.segments[i];
    if (!segIds.insert(s.id).second) out.push_back(segName(s) + " is there twice");
    if (s.a == s.b) out.push_back(segName(s) + " starts and ends at node " + std::to_string(s.a));
    if (s.lanesForward < 0 || s.lanesBackward < 0 || s.lanesForward + s.lanesBackward == 0)
      out.push_back(segName(s) + " has no lanes");
    if (s.laneWidth < 2.5) out.push_back(segName(s) + " has lanes narrower than 2.5 m");
    // Taken by list position, not by id, so the road shapes must be in the order of city.segments.
    const SegmentShape& sh = roads.segment(i);
    // At least 1 m must remain between the junctions: 30 m with radii of 12 and 18 leaves 0 and is
    // reported.
    if (s.a != s.b && sh.length - roads.neededRadius(s.a) - roads.neededRadius(s.b) < 1)
      out.push_back(segName(s) + " is too short for its junctions (" +
                    std::to_string(int(std::round(sh.length))) + " m)");
  }
  if (city.nodes.empty()) {
    out.push_back("the city has no roads");
    return;
  }
  // One network: every node reached from the first along segments, either way.
  std::map<int, std::vector<int>> adj;
  for (const Segment& s : city.segments) {
    adj[s.a].push_back(s.b);
    adj[s.b].push_back(s.a);
  }
  std::set<int> seen{city.nodes.front().id};
  std::vector<int> stack{city.nodes.front().id};
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    for (int m : adj[n])
      if (seen.insert(m).second) stack.push_back(m);
  }
  for (const Node& n : city.nodes)
    if (!seen.count(n.id))
      out.push_back("node " + std::to_string(n.id) + " is not connected to node " +
                    std::to_string(city.nodes.front().id) + "'s road network");
}

void checkLanes(const CityData& city, const LaneGraph& lanes, std::vector<std::string>& out) {
  size_t dead = 0;
  for (const Lane& l : lanes.lanes())
    if (l.next.empty() || l.prev.empty()) {
      // Counts every dead lane but writes out only the first five; the count also decides whether
      // the reach check below runs.
      if (dead++ < 5)
        out.push_back((l.connector() ? "a connector at node " + std::to_string(l.node)
                                     : segName(*city.segment(l.segment))) +
                      ": a lane " + (l.next.empty() ? "leads nowhere" : "cannot be entered"));
    }
  // A dead end already breaks two-way reach and has its own line, so the wider question is asked
  // only when there are none.
  if (!dead) {
    const auto cut = lanes.unreachable();
    std::set<int> segs;
    for (int id : cut) {
      const Lane& l = lanes.lanes()[id];
      if (!l.connector()) segs.insert(l.segment);
    }
    int shown = 0;
    for (int s : segs)
      if (shown++ < 5)
        out.push_back(
            segName(*city.segment(s)) +
            ": its lanes and the rest of the lane graph do not reach each other both ways");
  }
}

// Lots a road may not cross: everything but the paved kinds, which roads run into; the bridges
// cross water.
void checkLots(const CityData& city, const RoadShape& roads, std::vector<std::string>& out) {
  for (const Lot& lot : city.lots) {
    if (lot.paved()) continue;
    // Half the diagonal, the farthest a corner lies from the centre: 25 m for a 30 by 40 m lot.
    const double reach = std::hypot(lot.width, lot.depth) / 2;
    for (size_t i = 0; i < city.segments.size(); ++i) {
      const Segment& s = city.segments[i];
      if (lot.kind == "water" && s.bridge) continue;
      double bay = 0;
      for (const BusBay& b : city.busBays)
        if (b.segment == s.id) bay = std::max(bay, b.depth);
      // The deepest bay widens the road along its whole length and to both sides, wherever the bay
      // is.
      const double half = s.halfWidth() + s.sidewalk + bay;
      bool hit = false;
      // A cheap first test, compared squared to spare a root: reach 25 and half 8 give 37 m, 4 of
      // it slack.
      const double near2 = (reach + half + 4) * (reach + half + 4);
      const SegmentShape& sh = roads.segment(i);
      for (const PathSample& p : sh.samples) {
        if (p.s < sh.trimA || p.s > sh.trimB) continue;  // the junctions are checked by their arms
        const double dx = p.p.x - lot.x, dz = p.p.z - lot.z;
        if (dx * dx + dz * dz > near2) continue;
        // An island is the round lawn inside a roundabout, as wide as its lot's shorter side.
        const bool on = lot.kind == "island" ? std::sqrt(dx * dx + dz * dz) <
                                                   std::min(lot.width, lot.depth) / 2 + half - 0.05
                                             : insideLot(lot, p.p.x, p.p.z, half - 0.05);
        // An island 20 by 24 m beside a half width of 6 m is hit below 10 + 6 - 0.05 = 15.95 m
        // from its centre; the 0.05 lets edges that just meet pass.
        if (on) {
          hit = true;
          break;
        }
      }
      if (hit) {
        out.push_back(lot.kind + " lot " + std::to_string(lot.id) + " lies on " + segName(s));
        break;
      }
    }
  }
}

void checkPlaces(const CityData& city, const LaneGraph& lanes, std::vector<std::string>& out) {
  std::set<std::string> names;
  for (const Place& p : city.places) {
    if (p.name.empty()) out.push_back("a " + p.kind + " place has no name");
    if (!names.insert(p.name).second) out.push_back("place \"" + p.name + "\" is there twice");
    // Finding no lane at all counts as too far, and is then worded without a distance.
    auto near = lanes.nearest(p.x, p.z);
    if (!near || near->distance > kPlaceReach)
      out.push_back("place \"" + p.name + "\" is " +
                    (near ? std::to_string(int(std::round(near->distance))) + " m" : "far") +
                    " from the nearest lane");
  }
  for (const BusBay& b : city.busBays) {
    const Segment* s = city.segment(b.segment);
    if (b.side != 1 && b.side != -1)
      out.push_back("the bus bay on " + segName(*s) + " has side " + std::to_string(b.side));
  }
}

}  // namespace

std::vector<std::string> checkCity(const CityData& city, const RoadShape& roads,
                                   const LaneGraph& lanes) {
  std::vector<std::string> out;
  checkGraph(city, roads, out);
  checkLanes(city, lanes, out);
  checkLots(city, roads, out);
  checkPlaces(city, lanes, out);
  return out;
}

namespace {

double flatLength(Vec3 d) {
  return std::hypot(d.x, d.z);
}

std::string metres(double m) {
  return std::to_string(std::lround(m)) + " m";
}

std::string where(Vec3 p) {
  return "(" + std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.z)) + ")";
}

struct LaneBounds {
  double minX, minZ, maxX, maxZ;
};

struct LaneNear {
  int lane;
  double distance;
  double cosine;  // between the lane's direction there and the route's
};

// The lanes whose centre line passes within `reach` of p, each at its nearest point.
std::vector<LaneNear> lanesAround(const LaneGraph& g, const std::vector<LaneBounds>& bounds, Vec3 p,
                                  Vec3 dir, double reach) {
  std::vector<LaneNear> out;
  for (const Lane& lane : g.lanes()) {
    // Indexed by lane id, while checkRoute fills the list in lane order, so a lane's id must equal
    // its position in lanes().
    const LaneBounds& b = bounds[size_t(lane.id)];
    if (p.x < b.minX - reach || p.x > b.maxX + reach || p.z < b.minZ - reach ||
        p.z > b.maxZ + reach)
      continue;
    double best = 1e18, cosine = 0;
    for (size_t i = 0; i + 1 < lane.points.size(); ++i) {
      const Vec3 a = lane.points[i], ab = lane.points[i + 1] - a;
      const double len = flatLength(ab);
      if (len < 1e-6) continue;
      const double ux = ab.x / len, uz = ab.z / len;
      // The point's projection, held to the piece's ends: from (0, 0) to (10, 0), a point at (13,
      // 4) projects to 13, is held at 10 and lies 5 away.
      const double t = std::clamp((p.x - a.x) * ux + (p.z - a.z) * uz, 0.0, len);
      const double d = std::hypot(a.x + ux * t - p.x, a.z + uz * t - p.z);
      if (d < best) best = d, cosine = ux * dir.x + uz * dir.z;
    }
    if (best <= reach) out.push_back({lane.id, best, cosine});
  }
  return out;
}

// A step from a lane of `from` to a lane of `to`: the same lane, a lane change on the same road
// and direction, or a walk of at most `hops` moves of the lane graph.
bool linked(const LaneGraph& g, const std::vector<int>& from, const std::vector<int>& to,
            int hops) {
  const auto& lanes = g.lanes();
  for (int a : from) {
    // Each start lane gets its own search, level by level; seen keeps a ring of lanes from being
    // walked again.
    std::vector<int> frontier{a};
    std::set<int> seen{a};
    // Level 0 tests the start lane itself, so hops of 2 tests lanes up to two moves away.
    for (int h = 0; h <= hops && !frontier.empty(); ++h) {
      std::vector<int> next;
      for (int l : frontier) {
        for (int b : to) {
          if (l == b) return true;
          const Lane &x = lanes[size_t(l)], &y = lanes[size_t(b)];
          // Tested at each level, so a walk may also end beside the wanted lane. The connector
          // test keeps moves across a junction from passing as lanes of one road.
          if (!x.connector() && x.segment == y.segment && x.direction == y.direction) return true;
        }
        for (int n : lanes[size_t(l)].next)
          if (seen.insert(n).second) next.push_back(n);
      }
      frontier = std::move(next);
    }
  }
  return false;
}

std::string laneName(const Lane& l) {
  if (l.connector()) return "the move across node " + std::to_string(l.node);
  return "lane " + std::to_string(l.index) + " of segment " + std::to_string(l.segment) +
         (l.direction > 0 ? "" : " (back)");
}

}  // namespace

std::vector<std::string> checkRoute(const LaneGraph& lanes, const std::vector<Vec3>& points,
                                    const std::vector<size_t>& anchors, const RouteRules& rules) {
  std::vector<std::string> out;
  const size_t n = points.size();
  if (n < 2) {
    out.push_back("a route needs two points at least");
    return out;
  }
  // A few problems of each kind, then how many more there were.
  constexpr int kShown = 3;
  int gaps = 0, off = 0, wrongWay = 0, jumps = 0;
  auto note = [&](int& count, const std::string& line) {
    if (++count <= kShown) out.push_back(line);
  };

  // Distance along the route, so only the stretch next to an anchor is exempt below, not a later
  // pass close by it.
  std::vector<double> along(n, 0);
  for (size_t i = 1; i < n; ++i) {
    const double step = flatLength(points[i] - points[i - 1]);
    along[i] = along[i - 1] + step;
    if (step > rules.maxStep)
      note(gaps, "points " + std::to_string(i - 1) + " and " + std::to_string(i) + " are " +
                     metres(step) + " apart (a jump; at most " + metres(rules.maxStep) + ")");
  }
  std::vector<LaneBounds> bounds;
  bounds.reserve(lanes.lanes().size());
  for (const Lane& l : lanes.lanes()) {
    LaneBounds b{1e18, 1e18, -1e18, -1e18};
    for (const Vec3& p : l.points) {
      b.minX = std::min(b.minX, double(p.x)), b.maxX = std::max(b.maxX, double(p.x));
      b.minZ = std::min(b.minZ, double(p.z)), b.maxZ = std::max(b.maxZ, double(p.z));
    }
    bounds.push_back(b);
  }

  std::vector<int> previous;
  size_t previousAt = 0;
  for (size_t i = 0; i < n; ++i) {
    const bool nearAnchor = std::any_of(anchors.begin(), anchors.end(), [&](size_t a) {
      return a < n && std::abs(along[i] - along[a]) <= rules.approach;
    });
    if (nearAnchor) {
      // Forgotten so that the first point after an anchor isn't linked to the last one before it.
      previous.clear();
      continue;
    }
    // From the point before to the point after, which smooths a corner; at either end the point
    // itself stands in for the missing neighbour.
    Vec3 dir = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
    dir.y = 0;
    // Points on one spot give no direction; previous is kept, so the next point is still linked to
    // the last good one.
    if (dir.length() < 1e-6) continue;
    dir = dir.normalized();
    const std::vector<LaneNear> near = lanesAround(lanes, bounds, points[i], dir, rules.laneReach);
    if (near.empty()) {
      const auto any = lanes.nearest(points[i].x, points[i].z);
      note(off, "point " + std::to_string(i) + " " + where(points[i]) + " is " +
                    (any ? metres(any->distance) : std::string("far")) +
                    " from the nearest lane (at most " + metres(rules.laneReach) + ")");
      previous.clear();
      continue;
    }
    std::vector<int> here;
    for (const LaneNear& l : near)
      if (l.cosine >= 0.26) here.push_back(l.lane);  // within 75 degrees of the lane's way
    // One lane going the route's way is enough, so oncoming lanes within reach do no harm.
    if (here.empty()) {
      note(wrongWay, "point " + std::to_string(i) + " " + where(points[i]) +
                         " runs against the traffic of " +
                         laneName(lanes.lanes()[size_t(near.front().lane)]));
      previous.clear();
      continue;
    }
    // Compared with the last point that matched, not simply point i - 1, since points without a
    // direction are skipped.
    if (!previous.empty() && !linked(lanes, previous, here, rules.maxHops))
      note(jumps, "from point " + std::to_string(previousAt) + " to point " + std::to_string(i) +
                      " the route leaves the lane graph: no move leads from " +
                      laneName(lanes.lanes()[size_t(previous.front())]) + " to " +
                      laneName(lanes.lanes()[size_t(here.front())]));
    // Taken over even after a jump, so one break isn't reported again at the following points.
    previous = std::move(here);
    previousAt = i;
  }
  // Each kind wrote at most three lines above, so 8 jumps end in "and 5 more jumps".
  for (auto [count, what] : {std::pair{gaps, "jumps"}, std::pair{off, "points off the lanes"},
                             std::pair{wrongWay, "points against the traffic"},
                             std::pair{jumps, "steps off the lane graph"}})
    if (count > kShown) out.push_back("and " + std::to_string(count - kShown) + " more " + what);
  return out;
}

// Gives the first box holding the point, or nullptr. The pointer reaches into boxes, so it lasts
// only while that vector is unchanged.
const CityBox* solidAt(const std::vector<CityBox>& boxes, Vec3 p, double margin) {
  for (const CityBox& b : boxes) {
    const Vec3 d = p - b.center;
    // Width plus depth exceeds half the diagonal at any yaw, so no box is dropped wrongly: 10 by 6
    // gives 16 against 5.8.
    if (std::abs(d.x) > b.size.x + b.size.z || std::abs(d.z) > b.size.x + b.size.z) continue;
    const Vec3 local = Quat::euler(0, b.yaw, 0).inverse() * d;
    // The margin narrows the sides only: 10 wide with 0.5 leaves 4.5 each way. Height runs from 1
    // below the bottom to the top.
    if (std::abs(local.x) <= b.size.x / 2 - margin && std::abs(local.z) <= b.size.z / 2 - margin &&
        local.y >= -b.size.y / 2 - 1 && local.y <= b.size.y / 2)
      return &b;
  }
  return nullptr;
}

}  // namespace eng::city
