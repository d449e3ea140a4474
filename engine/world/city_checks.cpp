#include "engine/world/city_checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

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
    const SegmentShape& sh = roads.segment(i);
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
      if (dead++ < 5)
        out.push_back((l.connector() ? "a connector at node " + std::to_string(l.node)
                                     : segName(*city.segment(l.segment))) +
                      ": a lane " + (l.next.empty() ? "leads nowhere" : "cannot be entered"));
    }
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
    const double reach = std::hypot(lot.width, lot.depth) / 2;
    for (size_t i = 0; i < city.segments.size(); ++i) {
      const Segment& s = city.segments[i];
      if (lot.kind == "water" && s.bridge) continue;
      double bay = 0;
      for (const BusBay& b : city.busBays)
        if (b.segment == s.id) bay = std::max(bay, b.depth);
      const double half = s.halfWidth() + s.sidewalk + bay;
      bool hit = false;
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

}  // namespace eng::city
