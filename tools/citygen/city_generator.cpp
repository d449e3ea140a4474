/*
 * Builds a whole city from one seed: a road graph first, then the lots, bus bays, named places and
 * props that are measured against it. Generator::run calls the steps in a fixed order, and all of
 * them append to one CityData. Ids of nodes, segments and lots are their index plus one, so
 * entries may be appended but not removed or reordered. Once the roads are complete, a RoadShape
 * is built from them and its samples fill a grid that lot placement searches. All random numbers
 * come from one stream, so a draw added to one step changes what the later steps produce.
 */
#include "tools/citygen/city_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <queue>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/world/road_shape.h"

namespace citygen {

using namespace eng::city;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds to hundredths. For example -0.004 rounds to negative zero, which compares equal to 0 and
// so comes back as plain 0.
double r2(double v) {
  const double r = std::round(v * 100) / 100;
  return r == 0 ? 0 : r;  // never "-0.0"
}

// The fields are filled by position in the constants below: lanes forward, lanes back, lane width,
// sidewalk, kind. The kind is more than a label: growFarmLanes looks for "country" and houses for
// "street", so renaming one changes what gets built.
struct Style {
  int lanes = 1, back = 1;
  double laneWidth = 3.5, sidewalk = 2.5;
  const char* kind = "street";
};

const Style kAvenue{2, 2, 3.25, 3.5, "avenue"};
const Style kDowntown{1, 1, 3.5, 3.5, "street"};
const Style kRing{2, 2, 3.5, 0, "ring"};
const Style kSuburb{1, 1, 3.25, 2.0, "street"};
const Style kPort{1, 1, 3.75, 1.5, "port"};
const Style kCountry{1, 1, 3.5, 0, "country"};
const Style kAccess{1, 1, 4.0, 0, "access"};
// No lanes back makes each arc one-way, from its first node to its second, so the order of the
// nodes matters.
const Style kRoundabout{1, 0, 5.0, 0, "roundabout"};
const Style kFarm{1, 1, 3.0, 0, "country"};

// The countryside's fields and forests, planned before the farm lanes grow round them.
struct CountryLot {
  // A centre and full extents, with no yaw: laneFits tests these as axis-aligned boxes.
  const char* kind;
  double x, z, w, d;
};
// Read twice: laneFits keeps lanes 6 m clear of every entry, and countryLots later offers each one
// to tryLot, which may still turn it down.
const CountryLot kCountryLots[] = {
    {"field", -300, -690, 290, 140}, {"field", -850, -500, 150, 290},
    {"field", -830, -770, 120, 110}, {"field", 150, -700, 240, 190},
    {"field", -390, -960, 260, 60},  {"forest", -880, 100, 150, 290},
    {"forest", -600, 150, 110, 240}, {"forest", 500, -820, 360, 300},
    {"forest", -880, 420, 150, 110}, {"forest", 600, 800, 300, 300},
    {"field", 860, 700, 180, 380},
};

// Country roads that stops and places are measured along: farm lanes do not split them.
const double kKeptWhole[][4] = {
    {-760, -60, -850, -60}, {-520, -880, -400, -880}, {-60, -700, -60, -880},
    {300, -760, 300, -500}, {-950, -200, -950, -520},
};

// Two rectangles (lots) overlap, with `margin` metres kept between them.
bool lotsOverlap(const Lot& a, const Lot& b, double margin) {
  // A separating-axis test: two rectangles are apart exactly when, along one of their four side
  // directions, the distance between centres exceeds the sum of their half extents. Each rectangle
  // is grown by half the margin, so the full margin lies between them. Two unrotated lots 10 m
  // wide, 11 m apart at their centres with margin 2, give a reach of 6 + 6 = 12 and overlap along
  // that axis.
  const Lot* pair[2] = {&a, &b};
  double ax[2][2], half[2][2];
  for (int i = 0; i < 2; ++i) {
    const double t = pair[i]->yaw * kPi / 180;
    ax[i][0] = std::cos(t);  // local X in world (x, z): (cos, -sin)
    ax[i][1] = -std::sin(t);
    half[i][0] = pair[i]->width / 2 + margin / 2;
    half[i][1] = pair[i]->depth / 2 + margin / 2;
  }
  const double dx = b.x - a.x, dz = b.z - a.z;
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) {
      // Axis k of rectangle i: X is (cos, -sin), Z is (sin, cos).
      const double axx = k == 0 ? ax[i][0] : -ax[i][1];
      const double axz = k == 0 ? ax[i][1] : ax[i][0];
      // The sum of both rectangles' projected half extents on the axis under test. The absolute
      // values make the result independent of which way the local axes point.
      double reach = 0;
      for (int j = 0; j < 2; ++j) {
        const double jx0 = ax[j][0], jz0 = ax[j][1], jx1 = -ax[j][1], jz1 = ax[j][0];
        reach += half[j][0] * std::abs(jx0 * axx + jz0 * axz) +
                 half[j][1] * std::abs(jx1 * axx + jz1 * axz);
      }
      // One separating axis is enough to decide. The comparison is strict, so lots exactly
      // `margin` apart still count as overlapping.
      if (std::abs(dx * axx + dz * axz) > reach) return false;
    }
  return true;
}

// For a single use: run() moves the finished city out of `c_`, so a second city needs a new
// Generator.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {
    c_.name = "cityhaul";
    c_.seed = seed;
  }

  // The order carries dependencies. Districts and water come before the farm lanes, which are
  // tested against both. The shape is made after the last road has been added or split, because
  // later steps look it up by segment index. Fixed lots come before towers and houses so that they
  // get their ground first, and before places, which looks up their ids.
  CityData run() {
    districts();
    water();
    downtownRoads();
    ringRoad();
    suburbRoads();
    portRoads();
    countryRoads();
    growFarmLanes();
    shape_ = std::make_unique<RoadShape>(c_);
    indexRoads();
    fixedLots();
    busStops();
    towers();
    houses();
    countryLots();
    places();
    handProps();
    return std::move(c_);
  }

 private:
  // ---- the road graph ----------------------------------------------------------------------
  int node(double x, double z, double lift = 0, bool signal = false) {
    // Rounding comes before the lookup so that streets naming the same crossing share one node,
    // even when one of them computed its position with a sine or cosine.
    x = r2(x);
    z = r2(z);
    const auto key = std::pair{std::lround(x * 100), std::lround(z * 100)};
    auto it = nodes_.find(key);
    if (it != nodes_.end()) {
      // Asking again for an existing node can only add to it: a signal once set stays, and the
      // higher lift wins. That is why streets can pass over signalled crossings and bridge ends
      // with the default arguments without resetting them.
      Node& n = *nodeById(it->second);
      n.signal = n.signal || signal;
      n.lift = std::max(n.lift, lift);
      return n.id;
    }
    Node n;
    n.id = int(c_.nodes.size()) + 1;
    n.x = x;
    n.z = z;
    n.lift = lift;
    n.signal = signal;
    c_.nodes.push_back(n);
    nodes_[key] = n.id;
    return n.id;
  }
  // The pointer is good only until a node is appended, as that may move the vector's storage.
  // Callers use it at once or copy the node before calling node().
  Node* nodeById(int id) { return &c_.nodes[size_t(id - 1)]; }

  // A curved segment is a quadratic curve from `a` to `b` with (cx, cz) as its control point,
  // which the road itself does not pass through. Nothing here looks for an existing segment
  // between the same nodes, so a second call adds a second road.
  int segment(int a, int b, const Style& st, const std::string& name, bool curved = false,
              double cx = 0, double cz = 0, bool bridge = false) {
    Segment s;
    s.id = int(c_.segments.size()) + 1;
    s.a = a;
    s.b = b;
    s.lanesForward = st.lanes;
    s.lanesBackward = st.back;
    s.laneWidth = st.laneWidth;
    s.sidewalk = st.sidewalk;
    s.kind = st.kind;
    s.name = name;
    s.curved = curved;
    s.cx = r2(cx);
    s.cz = r2(cz);
    s.bridge = bridge;
    c_.segments.push_back(s);
    return s.id;
  }

  // A street through the points, one segment between each two.
  std::vector<int> street(const std::vector<std::pair<double, double>>& pts, const Style& st,
                          const std::string& name, bool signals = false) {
    // Neighbouring segments meet because node() returns the same id for the point they share. A
    // list of fewer than two points adds nothing.
    std::vector<int> ids;
    for (size_t i = 1; i < pts.size(); ++i)
      ids.push_back(segment(node(pts[i - 1].first, pts[i - 1].second, 0, signals),
                            node(pts[i].first, pts[i].second, 0, signals), st, name));
    return ids;
  }

  void districts() {
    // Order matters to tryLot too: a lot is accepted only under the name of the first district
    // that holds its centre. A point in downtown also lies in "Ring" and "Countryside", but counts
    // as "Downtown".
    auto add = [this](const char* name, const char* kind, double x0, double z0, double x1,
                      double z1, const char* ground) {
      District d;
      d.name = name;
      d.kind = kind;
      d.minX = x0;
      d.minZ = z0;
      d.maxX = x1;
      d.maxZ = z1;
      d.ground = ground;
      c_.districts.push_back(d);
    };
    // Listed from the most particular: the first that holds a point gives its ground.
    add("Downtown", "downtown", -330, -330, 330, 330, "plaza");
    add("Harbour", "port", 560, -700, 1000, 420, "gravel");
    add("Greenhill", "suburbs", -950, 560, 420, 980, "lawn");
    add("Ring", "ring", -560, -560, 560, 560, "grass");
    add("Countryside", "countryside", -1000, -1000, 1000, 1000, "meadow");
    Hill h;
    h.x = -400;
    h.z = -880;
    h.radius = 220;
    h.height = 20;
    c_.terrain.hills.push_back(h);
  }

  // The result has no id or district yet; addLot fills in both.
  Lot makeLot(const std::string& kind, double x, double z, double w, double d, double yaw = 0) {
    Lot l;
    l.kind = kind;
    l.x = r2(x);
    l.z = r2(z);
    l.width = r2(w);
    l.depth = r2(d);
    l.yaw = r2(yaw);
    return l;
  }
  // Adds without any check. Water and the roundabout's island come here directly; other lots pass
  // through tryLot first.
  int addLot(Lot l, const std::string& district) {
    l.id = int(c_.lots.size()) + 1;
    l.district = district;
    c_.lots.push_back(std::move(l));
    return c_.lots.back().id;
  }

  // The pieces are sized to meet: the river ends at z = -350 + 650 = 300, where the lake starts at
  // 380 - 80 = 300. The sea begins at x = 939 - 61 = 878, which the docks are measured against.
  void water() {
    addLot(makeLot("water", 939, -250, 122, 1500), "Harbour");      // the sea, east
    addLot(makeLot("water", -700, -350, 40, 1300), "Countryside");  // the river
    addLot(makeLot("water", -700, 380, 160, 160), "Countryside");   // its lake
  }

  // Downtown: a grid of 120 m blocks, avenues on the two middle lines each way, signals at every
  // crossing inside.
  void downtownRoads() {
    const double lines[6] = {-300, -180, -60, 60, 180, 300};
    const char* ns[6] = {"First Street",  "Second Street", "Main Avenue",
                         "Market Avenue", "Third Street",  "Fourth Street"};
    const char* ew[6] = {"South Street",   "Bank Street", "Central Avenue",
                         "Harbour Avenue", "Park Street", "North Street"};
    // Each `i` draws one north-south street and one east-west street, so all 36 crossings appear
    // in both directions and are joined by position. The extra point at (-120, 60) goes in after
    // -180, which keeps the list in order along the street and gives the parking drive a node to
    // start from.
    for (int i = 0; i < 6; ++i) {
      const Style& st = (i == 2 || i == 3) ? kAvenue : kDowntown;
      std::vector<std::pair<double, double>> v, h;
      for (int j = 0; j < 6; ++j) {
        v.push_back({lines[i], lines[j]});
        h.push_back({lines[j], lines[i]});
        // The parking lot's drive leaves Harbour Avenue between Second Street and Main Avenue.
        if (i == 3 && j == 1) h.push_back({-120, 60});
      }
      // Signals at every crossing inside the grid.
      for (auto& p : v)
        node(p.first, p.second, 0, std::abs(p.first) < 300 && std::abs(p.second) < 300);
      // Crossings with |x| and |z| below 300 have signals, so the four inner lines each way give
      // 16. An east-west street may create a crossing before its column is reached; the signal is
      // then added to that node when the column's turn comes.
      street(v, st, ns[i]);
      street(h, st, ew[i]);
    }
    // The avenues run on to the ring.
    for (double x : {-60.0, 60.0}) {
      // These start on the grid's outer nodes and end on ring nodes: ±60 is among the joins of
      // every side in ringRoad.
      street({{x, 300}, {x, 500}}, kAvenue, x < 0 ? "Main Avenue" : "Market Avenue");
      street({{x, -300}, {x, -500}}, kAvenue, x < 0 ? "Main Avenue" : "Market Avenue");
    }
    for (double z : {-60.0, 60.0}) {
      street({{300, z}, {500, z}}, kAvenue, z < 0 ? "Central Avenue" : "Harbour Avenue");
      street({{-300, z}, {-500, z}}, kAvenue, z < 0 ? "Central Avenue" : "Harbour Avenue");
    }
    street({{-120, 60}, {-120, 132}}, kAccess, "Downtown Parking drive");
  }

  // The ring: a square of 1 km with rounded corners, nodes where the other roads join it.
  void ringRoad() {
    // Each number in the lists below is where another road ends on the ring. Without it the ring
    // would run past that road's end with no shared node, and the two would not be connected. A
    // new road to the ring therefore needs its join here as well.
    const double h = 500, straight = 350;
    // Joins along each side (a side runs between -350 and 350).
    const std::vector<double> north{-320, -60, 60, 200, 260};
    const std::vector<double> south{-60, 60, 250, 300};
    const std::vector<double> east{-200, -60, 60, 300};
    const std::vector<double> west{-60, 60, 200};
    // Adds the two corner ends to the joins and reverses the list where the side is driven towards
    // smaller coordinates. The caller's `point` turns a distance along the side into x and z.
    auto side = [&](std::vector<double> along, bool reverse, auto point) {
      std::vector<std::pair<double, double>> pts;
      along.insert(along.begin(), -straight);
      along.push_back(straight);
      if (reverse) std::reverse(along.begin(), along.end());
      for (double t : along) pts.push_back(point(t));
      street(pts, kRing, "Ring Road");
    };
    // Counter-clockwise seen from above: east side northwards, north side westwards, ...
    side(east, false, [&](double t) { return std::pair{h, t}; });
    side(north, true, [&](double t) { return std::pair{t, h}; });
    side(west, true, [&](double t) { return std::pair{-h, t}; });
    side(south, false, [&](double t) { return std::pair{t, -h}; });
    // Start, control point and end of each corner. The control point is the square's own corner,
    // so the curve leaves and meets the sides in their direction: the first goes from (500, 350)
    // by (500, 500) to (350, 500).
    const double corners[4][6] = {{h, straight, h, h, straight, h},
                                  {-straight, h, -h, h, -h, straight},
                                  {-h, -straight, -h, -h, -straight, -h},
                                  {straight, -h, h, -h, h, -straight}};
    for (const auto& k : corners)
      segment(node(k[0], k[1]), node(k[4], k[5]), kRing, "Ring Road", true, k[2], k[3]);
  }

  // Greenhill: one-lane streets in a loose grid, a crescent, a roundabout on Main Avenue.
  void suburbRoads() {
    const double xs[6] = {-860, -620, -320, -60, 200, 380};
    const double cx = -60, cz = 740, R = 22;
    // The roundabout: eight nodes, one-way arcs counter-clockwise.
    int ring[8];
    for (int k = 0; k < 8; ++k)
      ring[k] = node(cx + R * std::cos(k * kPi / 4), cz + R * std::sin(k * kPi / 4));
    for (int k = 0; k < 8; ++k) {
      // The control point lies where the tangents at the arc's two ends meet, so neighbouring arcs
      // join without a kink. With R = 22 that is 22 / cos(22.5°), about 23.81 m from the centre.
      const double mid = (k + 0.5) * kPi / 4, reach = R / std::cos(kPi / 8);
      segment(ring[k], ring[(k + 1) % 8], kRoundabout, "Greenhill Circle", true,
              cx + reach * std::cos(mid), cz + reach * std::sin(mid));
    }
    // 2.5 is half the roundabout's 5 m lane and 1.5 a strip left free inside it, so the island is
    // 2 * 18 = 36 m across.
    Lot island = makeLot("island", cx, cz, 2 * (R - 2.5 - 1.5), 2 * (R - 2.5 - 1.5));
    addLot(island, "Greenhill");
    // Lower Road (z 620) and Circle Road (z 740, through the roundabout).
    std::vector<std::pair<double, double>> lower;
    for (double x : xs) lower.push_back({x, 620});
    street(lower, kSuburb, "Lower Road");
    // The road stops at cx - R = -82, the position of ring node 4, and continues at -38, node 0.
    // Change the radius and both follow, but the Circle Road bus stop names -82 directly.
    street({{-860, 740}, {-620, 740}, {-320, 740}, {cx - R, 740}}, kSuburb, "Circle Road");
    street({{cx + R, 740}, {200, 740}, {380, 740}}, kSuburb, "Circle Road");
    // The crescent (z about 860): curved segments, its bends drawn by the seed.
    std::vector<std::pair<double, double>> upper;
    // The point at x = -60 stays at z = 860 and takes no random number; the other five each take
    // one.
    for (double x : xs) upper.push_back({x, 860 + (x == -60 ? 0 : rng_.rangeFloat(-18, 18))});
    for (size_t i = 1; i < upper.size(); ++i) {
      const auto [x0, z0] = upper[i - 1];
      const auto [x1, z1] = upper[i];
      // The sign alternates from one segment to the next, so the crescent swings from side to
      // side.
      const double bend = rng_.rangeFloat(12, 30) * (i % 2 ? 1 : -1);
      segment(node(x0, z0), node(x1, z1), kSuburb, "Crescent", true, (x0 + x1) / 2,
              (z0 + z1) / 2 + bend);
    }
    // Cross streets between them, and up from the ring.
    const char* names[6] = {"Oak Lane",    "Elm Lane", "Birch Lane",
                            "Main Avenue", "Ash Lane", "Willow Lane"};
    for (int i = 0; i < 6; ++i) {
      const double x = xs[i];
      // The exact comparison works because both values are the same literal. This column is split
      // at z = 718 and 762, the roundabout's south and north nodes, where the others run straight
      // through 740.
      if (x == cx) {
        street({{x, 500}, {x, 620}}, kAvenue, "Main Avenue");
        street({{x, 620}, {x, cz - R}}, kSuburb, "Main Avenue");
        street({{x, cz + R}, {x, upper[size_t(i)].second}}, kSuburb, "Main Avenue");
        street({{x, upper[size_t(i)].second}, {x, 960}}, kSuburb, "Hill View");
        continue;
      }
      street({{x, 620}, {x, 740}, {x, upper[size_t(i)].second}}, kSuburb, names[i]);
      // Only these two lanes continue down to the ring, matching the joins at -320 and 200 in
      // ringRoad.
      if (x == -320 || x == 200) street({{x, 500}, {x, 620}}, kSuburb, names[i]);
    }
    street({{260, 500}, {260, 548}}, kAccess, "Park and Ride drive");
  }

  // Harbour: a spine road along the quays, drives into the refinery, the tank farm, the yard,
  // the fuel station and the three docks.
  void portRoads() {
    // The spine needs a point for each drive and side road that leaves it, or the two would not
    // share a node. The drives below start at the same z values.
    const double x = 820;
    std::vector<std::pair<double, double>> spine;
    for (double z : {-560.0, -535.0, -450.0, -305.0, -200.0, -150.0, -100.0, 150.0, 200.0, 300.0})
      spine.push_back({x, z});
    street(spine, kPort, "Quay Road");
    street({{500, -200}, {x, -200}}, kPort, "Harbour Road");
    // The control point lies 60 m north of both ends, so the road bulges half of that: its middle
    // is at (710, 330).
    segment(node(x, 300), node(500, 300), kPort, "Harbour Road", true, 760, 360);
    street({{x, -535}, {700, -535}}, kAccess, "Refinery drive");
    // (the tank farm's and the yard's drives run down the middle of their lots)
    street({{x, -305}, {700, -305}}, kAccess, "Tank farm drive");
    street({{x, 200}, {640, 200}}, kAccess, "Yard drive");
    street({{x, -100}, {780, -100}}, kAccess, "Harbour Fuel drive");
    for (double z : {-450.0, -150.0, 150.0}) street({{x, z}, {868, z}}, kAccess, "Dock drive");
  }

  // The countryside: a loop west and south of the ring, two bridges over the river, a climb
  // over the hill, a fuel station.
  void countryRoads() {
    // Each bridge() call fills the gap between x = -640 and -760, so the streets on either side
    // must end exactly there.
    street({{-500, -60}, {-640, -60}}, kCountry, "West Road");
    bridge(-60, "West Road");
    street({{-760, -60}, {-850, -60}, {-950, -60}}, kCountry, "West Road");
    segment(node(-950, -60), node(-950, -200), kCountry, "Mill Road");
    street({{-950, -200}, {-950, -520}, {-950, -760}}, kCountry, "Mill Road");
    segment(node(-950, -760), node(-830, -880), kCountry, "Mill Road", true, -950, -880);
    street({{-830, -880}, {-760, -880}}, kCountry, "Hill Road");
    bridge(-880, "Hill Road");
    street({{-640, -880}, {-520, -880}, {-400, -880}, {-280, -880}, {-200, -880}, {-60, -880}},
           kCountry, "Hill Road");
    street({{-60, -500}, {-60, -700}, {-60, -880}}, kCountry, "South Road");
    street({{-60, -880}, {150, -880}}, kCountry, "Farm Road");
    segment(node(150, -880), node(300, -760), kCountry, "Farm Road", true, 300, -880);
    street({{300, -760}, {300, -500}}, kCountry, "Farm Road");
    street({{250, -500}, {250, -545}}, kAccess, "Ring Fuel drive");
    street({{-850, -60}, {-850, -98}}, kAccess, "Mill Fuel drive");
    street({{-500, 200}, {-420, 200}}, kAccess, "Depot drive");
  }

  // The deck runs from x = -676 to -724, 48 m over a river that lies between -680 and -720,
  // leaving 4 m of bank at each end. Only the two deck ends are lifted; the approaches come down
  // to lift 0 at -640 and -760.
  void bridge(double z, const std::string& name) {
    street({{-640, z}, {-676, z}}, kCountry, name);
    nodeById(node(-676, z))->lift = 1.5;
    nodeById(node(-724, z))->lift = 1.5;
    segment(node(-676, z), node(-724, z), kCountry, name + " Bridge", false, 0, 0, true);
    street({{-724, z}, {-760, z}}, kCountry, name);
  }

  // Farm lanes grown off the country roads: proposals (a lane at right angles to a road, or on
  // from the end of an accepted lane) come off a priority queue and are checked against local
  // constraints: a lane stays in the countryside, keeps out of water and the planned fields and
  // forests, keeps its distance from other roads, and snaps to a road end it comes close to.
  void growFarmLanes() {
    // The start is kept as a position and not as a segment, because the road it lies on may have
    // been split by the time the proposal is taken. The queue gives the highest priority first.
    struct Proposal {
      double priority;
      double x, z, heading, length;
      int fromNode;  // 0: the lane starts on a road, which is split there
      bool operator<(const Proposal& o) const { return priority < o.priority; }
    };
    std::priority_queue<Proposal> queue;
    // All roads are read before any lane is added, so the lanes do not seed proposals themselves
    // although they are of kind "country" too.
    for (size_t i = 0; i < c_.segments.size(); ++i) {
      const Segment& sg = c_.segments[i];
      if (sg.kind != "country" || sg.curved || sg.bridge || keptWhole(sg)) continue;
      const Node& a = *nodeById(sg.a);
      const Node& b = *nodeById(sg.b);
      const double len = std::hypot(b.x - a.x, b.z - a.z);
      if (len < 100) continue;
      // Headings are in degrees from +Z towards +X, which is why atan2 takes the x difference
      // first. The sine gives x and the cosine z again further down.
      const double h = std::atan2(b.x - a.x, b.z - a.z) * 180 / kPi;
      // A road under 180 m is tried only at its middle, a longer one at three points, each to both
      // sides: two or six proposals. The braces evaluate their draws from left to right, so
      // priority, turn and length come from the stream in that order.
      for (double t : len < 180 ? std::vector<double>{0.5} : std::vector<double>{0.3, 0.5, 0.7})
        for (int side : {-1, 1})
          queue.push({rng_.value(), a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t,
                      h + 90 * side + rng_.rangeFloat(-12, 12), rng_.rangeFloat(90, 170), 0});
    }
    int grown = 0;
    while (!queue.empty() && grown < 12) {
      const Proposal p = queue.top();
      queue.pop();
      const double hr = p.heading * kPi / 180;
      double qx = p.x + std::sin(hr) * p.length, qz = p.z + std::cos(hr) * p.length;
      // The end moves onto the first node found within 30 m of it. The node must also be more than
      // 60 m from the start, so that the lane does not bend back to the junction it comes from.
      int snap = 0;
      for (const Node& n : c_.nodes)
        if (n.id != p.fromNode && std::hypot(n.x - qx, n.z - qz) < 30 &&
            std::hypot(n.x - p.x, n.z - p.z) > 60) {
          snap = n.id;
          qx = n.x;
          qz = n.z;
          break;
        }
      // The check comes before splitAt, so a rejected lane leaves the road in one piece.
      if (!laneFits(p.x, p.z, qx, qz, snap)) continue;
      const int from = p.fromNode ? p.fromNode : splitAt(p.x, p.z);
      // No straight road may be there any more, for instance when an earlier split has put a node
      // too near this point; the proposal is then dropped.
      if (!from) continue;
      const int to = snap ? snap : node(qx, qz);
      segment(from, to, kFarm, "Farm Lane " + std::to_string(++grown));
      // A lane with an open end may grow on from it, turning up to 35 degrees. The factor 0.6
      // lowers its priority with each generation, so that fresh roads tend to get lanes before one
      // lane grows long. A snapped lane has joined another road and stops.
      if (!snap)
        queue.push({p.priority * 0.6, qx, qz, p.heading + rng_.rangeFloat(-35, 35),
                    rng_.rangeFloat(80, 150), to});
    }
  }

  // The ends must match in the order in which the road was drawn. Splitting one of these roads
  // would move its second end, and segmentBetween would no longer find it for the stops and places
  // that name it.
  bool keptWhole(const Segment& sg) {
    const Node& a = *nodeById(sg.a);
    const Node& b = *nodeById(sg.b);
    for (const auto& k : kKeptWhole)
      if (std::hypot(a.x - k[0], a.z - k[1]) < 0.5 && std::hypot(b.x - k[2], b.z - k[3]) < 0.5)
        return true;
    return false;
  }

  // Points along every road's plan, about 8 m apart.
  std::vector<std::pair<double, double>> roadPoints() {
    std::vector<std::pair<double, double>> pts;
    for (const Segment& sg : c_.segments) {
      const Node& a = *nodeById(sg.a);
      const Node& b = *nodeById(sg.b);
      // The number of steps comes from the straight distance between the ends, so points on a
      // curve are somewhat further apart. A 120 m road gives 15 steps and 16 points, both ends
      // included.
      const int n = std::max(1, int(std::hypot(b.x - a.x, b.z - a.z) / 8));
      for (int k = 0; k <= n; ++k) {
        const double t = double(k) / n, u = 1 - t;
        pts.push_back(sg.curved ? std::pair{u * u * a.x + 2 * u * t * sg.cx + t * t * b.x,
                                            u * u * a.z + 2 * u * t * sg.cz + t * t * b.z}
                                : std::pair{a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t});
      }
    }
    return pts;
  }

  bool laneFits(double x0, double z0, double x1, double z1, int snap) {
    const double len = std::hypot(x1 - x0, z1 - z0);
    // Snapping can shorten a lane, so the length is checked again here.
    if (len < 50) return false;
    // Collected again on each call, because every accepted lane changes the roads.
    const auto roadsNow = roadPoints();
    const int n = int(len / 5);
    for (int k = 1; k <= n; ++k) {
      const double x = x0 + (x1 - x0) * k / n, z = z0 + (z1 - z0) * k / n;
      const District* d = districtAt(x, z);
      if (!d || d->kind != "countryside" || std::abs(x) > 960 || std::abs(z) > 960) return false;
      for (const Lot& l : c_.lots)
        if (l.kind == "water" && insideLot(l, x, z, 8)) return false;
      for (const CountryLot& l : kCountryLots)
        if (std::abs(x - l.x) < l.w / 2 + 6 && std::abs(z - l.z) < l.d / 2 + 6) return false;
      // Near its start the lane is still beside the road it leaves, and near a snapped end beside
      // the one it joins, so the 22 m rule is waived for 25 m there. At 25 m a lane leaving 12
      // degrees off square is about 24.5 m from its road and passes. An open end gets no such
      // allowance.
      const double fromStart = std::hypot(x - x0, z - z0), toEnd = std::hypot(x - x1, z - z1);
      if (fromStart < 25 || (snap && toEnd < 25)) continue;
      for (const auto& [rx, rz] : roadsNow)
        if (std::hypot(rx - x, rz - z) < 22) return false;
    }
    return true;
  }

  // Splits the straight road through (x, z) there; the new node's id, 0 when no road is there.
  int splitAt(double x, double z) {
    for (size_t i = 0; i < c_.segments.size(); ++i) {
      Segment& sg = c_.segments[i];
      if (sg.curved || sg.bridge) continue;
      // Copies, since the call to node() below may move the nodes in memory.
      const Node a = *nodeById(sg.a);
      const Node b = *nodeById(sg.b);
      const double len = std::hypot(b.x - a.x, b.z - a.z);
      // How far along the road the point's projection lies, from 0 at `a` to 1 at `b`. Points in
      // the outer 5% at either end are refused, which avoids tiny pieces beside a junction.
      const double t = ((x - a.x) * (b.x - a.x) + (z - a.z) * (b.z - a.z)) / (len * len);
      const double px = a.x + (b.x - a.x) * t, pz = a.z + (b.z - a.z) * t;
      if (t <= 0.05 || t >= 0.95 || std::hypot(px - x, pz - z) > 0.5) continue;
      const int mid = node(px, pz);
      // The first part keeps the id and the second is appended as a copy with the same style and
      // name, so existing ids stay valid. A 200 m road split at 0.3 keeps 60 m under its id and
      // gives 140 m to the new one. `sg` must not be used after the push, which may move the
      // segments.
      const int oldB = sg.b;
      sg.b = mid;
      Segment rest = c_.segments[i];
      rest.id = int(c_.segments.size()) + 1;
      rest.a = mid;
      rest.b = oldB;
      c_.segments.push_back(rest);
      return mid;
    }
    return 0;
  }

  // ---- lots under local constraints ------------------------------------------------------------
  struct RoadSample {
    // `half` is the clearance needed around the sample, not just half the roadway.
    double x, z, half;
  };

  // A sample is stored only in the cell that contains it, so onRoad has to widen its search by the
  // clearance.
  void indexRoads() {
    for (size_t i = 0; i < c_.segments.size(); ++i) {
      const Segment& s = c_.segments[i];
      const double half = s.halfWidth() + s.sidewalk + 3.5;  // room for a bay
      for (const PathSample& p : shape_->segment(i).samples)
        grid_[cell(p.p.x, p.p.z)].push_back({p.p.x, p.p.z, half});
    }
  }
  // Cells are 40 m wide. The floor matters for negative coordinates: x = -1 belongs to cell -1,
  // while plain truncation would put it in cell 0 with x = 1.
  static std::pair<int, int> cell(double x, double z) {
    return {int(std::floor(x / 40)), int(std::floor(z / 40))};
  }

  bool onRoad(const Lot& l) const {
    // Half the diagonal covers the lot at any yaw, and the 16 m cover the clearance of samples
    // lying outside it. A road style whose `half` exceeds 16 needs a larger figure here, or some
    // of its samples would be missed.
    const double reach = std::hypot(l.width, l.depth) / 2 + 16;
    const auto [x0, z0] = cell(l.x - reach, l.z - reach);
    const auto [x1, z1] = cell(l.x + reach, l.z + reach);
    for (int i = x0; i <= x1; ++i)
      for (int j = z0; j <= z1; ++j) {
        auto it = grid_.find({i, j});
        if (it == grid_.end()) continue;
        for (const RoadSample& s : it->second)
          if (insideLot(l, s.x, s.z, s.half)) return true;
      }
    return false;
  }

  // Borders are inclusive, so a point on a shared edge goes to the district listed first. Outside
  // the map the result is null, which callers test for.
  const District* districtAt(double x, double z) const {
    for (const District& d : c_.districts)
      if (x >= d.minX && x <= d.maxX && z >= d.minZ && z <= d.maxZ) return &d;
    return nullptr;
  }

  // Places a lot when the local constraints allow it; -1 when they do not.
  int tryLot(Lot l, const std::string& district, double gap = 2) {
    // Only the lot's centre decides the district; its sides may reach into a neighbouring one. A
    // refusal changes nothing, and as the lot's random values were drawn before the call, it does
    // not shift the stream either.
    const District* d = districtAt(l.x, l.z);
    if (!d || d->name != district) return -1;
    if (std::abs(l.x) + l.width / 2 > 1000 || std::abs(l.z) + l.depth / 2 > 1000) return -1;
    if (!l.paved() && onRoad(l)) return -1;
    // The first condition compares circles around both lots, plus the gap. Lots further apart than
    // that cannot overlap, which spares the axis test for most pairs on the map.
    for (const Lot& o : c_.lots)
      if (std::hypot(o.x - l.x, o.z - l.z) <
              (std::hypot(o.width, o.depth) + std::hypot(l.width, l.depth)) / 2 + gap &&
          lotsOverlap(o, l, gap))
        return -1;
    return addLot(std::move(l), district);
  }

  // For lots that later steps depend on: a place looks up its lot id by name, so a missing one
  // stops the generator here instead of being skipped.
  int fixed(Lot l, const std::string& district, double gap = 2) {
    const int id = tryLot(l, district, gap);
    if (id < 0) throw std::logic_error("the generator's own " + l.kind + " lot does not fit");
    return id;
  }

  void parkingBays(int lotId, double x0, double x1, double z, double heading, double width,
                   double length) {
    Lot& l = c_.lots[size_t(lotId - 1)];
    // The small tolerance keeps the last bay when the added steps overshoot `x1` by a rounding
    // error. The depot's row from -440 to -370 in steps of 4 m has 18 bays, the last at -372.
    for (double x = x0; x <= x1 + 1e-6; x += width + 0.2) {
      ParkingBay b;
      b.x = r2(x);
      b.z = r2(z);
      b.heading = heading;
      b.width = width;
      b.length = length;
      l.bays.push_back(b);
    }
  }
  // Bays either side of a drive running north-south at x (rows facing away from it).
  void parkingColumn(int lotId, double x, double z0, double z1, double width, double length) {
    Lot& l = c_.lots[size_t(lotId - 1)];
    for (double z = z0; z <= z1 + 1e-6; z += width + 0.2)
      for (int side : {-1, 1}) {
        ParkingBay b;
        // 4 m for half the drive's two 4 m lanes, 1 m of space, then half the bay. With 5.5 m bays
        // the centres are 7.75 m from the drive's middle.
        b.x = r2(x + side * (4 + 1 + length / 2));
        b.z = r2(z);
        b.heading = side > 0 ? 90 : -90;
        b.width = width;
        b.length = length;
        l.bays.push_back(b);
      }
  }

  void fixedLots() {
    // The keys are the names places() passes on, so the two must be changed together. Each drive
    // was already laid by the road steps, at coordinates that lead into its lot.
    lotIds_["downtown parking"] = fixed(makeLot("parking", -120, 120, 90, 88), "Downtown");
    parkingColumn(lotIds_["downtown parking"], -120, 84, 160, 2.8, 5.5);
    lotIds_["market square"] = fixed(makeLot("park", 120, 0, 88, 88), "Downtown");
    lotIds_["park and ride"] = fixed(makeLot("parking", 260, 542, 64, 34), "Ring");
    parkingColumn(lotIds_["park and ride"], 260, 530, 548, 2.8, 5.5);
    lotIds_["depot"] = fixed(makeLot("parking", -400, 200, 120, 70), "Ring");
    parkingBays(lotIds_["depot"], -440, -370, 222, 0, 3.8, 14);
    lotIds_["ring fuel"] = fixed(makeLot("fuel_station", 250, -536, 44, 30), "Ring");
    lotIds_["mill fuel"] = fixed(makeLot("fuel_station", -850, -86, 44, 30), "Countryside");
    lotIds_["harbour fuel"] = fixed(makeLot("fuel_station", 792, -100, 40, 30, 90), "Harbour");
    lotIds_["refinery"] = fixed(makeLot("refinery", 700, -535, 180, 220), "Harbour");
    lotIds_["tank farm"] = fixed(makeLot("tank_farm", 700, -305, 180, 150), "Harbour");
    lotIds_["yard"] = fixed(makeLot("yard", 700, 200, 180, 200), "Harbour");
    parkingBays(lotIds_["yard"], 660, 780, 216, 0, 4.0, 20);
    for (int k = 0; k < 3; ++k) {
      // At yaw 90 the dock's 52 m depth runs along x, so it ends at 851.9 + 26 = 877.9, just 0.1 m
      // short of the sea. That is why the gap is 0: with the default 2 m the dock would count as
      // overlapping the water and fixed() would throw.
      const double z = std::array{-450.0, -150.0, 150.0}[size_t(k)];
      // Quays up to the sea's edge.
      lotIds_["dock " + std::to_string(k + 1)] =
          fixed(makeLot("dock", 851.9, z, 140, 52, 90), "Harbour", 0);
    }
    // Warehouses along the quay road's landward side.
    for (double z : {-170.0, -10.0, 50.0, 330.0})
      tryLot(makeLot("shed", 720, z, 120, 36), "Harbour", 3);
  }

  // A bus bay at `at` metres along a segment, and its stop.
  void bay(int segId, double at, const std::string& stop, int side = 1) {
    // Adds two things that belong together: the bay on the road and a place of kind "stop" at the
    // bay's centre, half its depth outside the road's edge. On side -1 the heading is reversed to
    // match traffic the other way.
    BusBay b;
    b.segment = segId;
    b.at = r2(at);
    b.side = side;
    c_.busBays.push_back(b);
    const size_t i = size_t(segId - 1);
    const Segment& s = c_.segments[i];
    const double edge = side > 0 ? s.rightEdge() : s.leftEdge();
    const PathSample p = shape_->segment(i).at(at, edge + side * b.depth / 2);
    Place pl;
    pl.name = stop;
    pl.kind = "stop";
    pl.x = r2(p.p.x);
    pl.z = r2(p.p.z);
    pl.heading = r2(headingOf(side > 0 ? p.dir : -p.dir));
    if (const District* d = districtAt(pl.x, pl.z)) pl.district = d->name;
    c_.places.push_back(pl);
  }

  // The ends must be given in the order in which the road was drawn, because distances and sides
  // are counted from its first node. The reversed pair is not found and throws, as does a road
  // that has been split in between.
  int segmentBetween(double x0, double z0, double x1, double z1) const {
    for (const Segment& s : c_.segments) {
      const Node& a = c_.nodes[size_t(s.a - 1)];
      const Node& b = c_.nodes[size_t(s.b - 1)];
      if (std::hypot(a.x - x0, a.z - z0) < 0.5 && std::hypot(b.x - x1, b.z - z1) < 0.5) return s.id;
    }
    throw std::logic_error("the generator names a segment that is not there");
  }

  void busStops() {
    struct Stop {
      double x0, z0, x1, z1;
      const char* name;
      int side;
    };
    // The coordinates repeat those of the road steps, so moving a node there means changing it
    // here too. The country roads in this list are also in kKeptWhole.
    const Stop stops[] = {
        {-60, -60, -60, 60, "Stop City Hall", 1},
        {60, -60, 60, 60, "Stop Market", -1},
        {60, 60, 180, 60, "Stop Harbour Avenue", 1},
        {60, -60, 180, -60, "Stop Bank", 1},
        {-300, 180, -180, 180, "Stop Park Street", 1},
        {180, -300, 180, -180, "Stop Theatre", 1},
        {-60, 180, -60, 300, "Stop Library", 1},
        {-60, 500, -60, 620, "Stop Greenhill Gate", 1},
        {-620, 620, -320, 620, "Stop Lower Road", 1},
        {200, 740, 380, 740, "Stop Willow", 1},
        {-320, 740, -82, 740, "Stop Circle Road", 1},
        {500, -200, 820, -200, "Stop Harbour", 1},
        {-760, -60, -850, -60, "Stop Mill", 1},
        {-520, -880, -400, -880, "Stop Hill Farm", 1},
        {-60, -700, -60, -880, "Stop South Road", 1},
        {300, -760, 300, -500, "Stop Farm Road", 1},
    };
    for (const Stop& s : stops) {
      const int id = segmentBetween(s.x0, s.z0, s.x1, s.z1);
      bay(id, shape_->segment(size_t(id - 1)).length / 2, s.name, s.side);
    }
  }

  // Towers downtown, four to a block (the park and the parking lot take one block each), taller
  // towards the centre; lower blocks between downtown and the ring.
  void towers() {
    // The blocks of the market square and the parking lot are not skipped: their towers are drawn
    // like the others and then refused by tryLot, as those lots already stand. Neighbouring towers
    // are 47 m apart at their centres, so even two of 43 m leave 4 m, more than the gap of 3.
    const double lines[6] = {-300, -180, -60, 60, 180, 300};
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        const double bx = (lines[i] + lines[i + 1]) / 2, bz = (lines[j] + lines[j + 1]) / 2;
        for (int q = 0; q < 4; ++q) {
          const double x = bx + (q % 2 ? 23.5 : -23.5), z = bz + (q / 2 ? 23.5 : -23.5);
          // Falls from 1 at the origin to 0 at 420 m and scales the random part of the height. The
          // towers nearest the centre, 33 m out, get about 0.92 and so stand roughly 46 to 99 m
          // high.
          const double centre = std::max(0.0, 1 - std::hypot(x, z) / 420);
          Lot l = makeLot("tower", x, z, rng_.rangeFloat(34, 43), rng_.rangeFloat(34, 43));
          l.height = r2(18 + centre * rng_.rangeFloat(30, 75) + rng_.rangeFloat(0, 12));
          l.material =
              std::array{"facade", "facade blue", "facade sand"}[size_t(rng_.rangeInt(0, 3))];
          tryLot(l, "Downtown", 3);
        }
      }
    // The ring's inner band: offices and blocks of flats along the avenues, then what fits.
    for (int k = 0; k < 260; ++k) {
      const double x = rng_.rangeFloat(-480, 480), z = rng_.rangeFloat(-480, 480);
      if (std::abs(x) < 335 && std::abs(z) < 335) continue;
      Lot l = makeLot("tower", x, z, rng_.rangeFloat(22, 34), rng_.rangeFloat(18, 30),
                      std::abs(x) > std::abs(z) ? 90 : 0);
      l.height = r2(rng_.rangeFloat(9, 24));
      l.material = std::array{"flats", "facade sand", "flats"}[size_t(rng_.rangeInt(0, 3))];
      tryLot(l, "Ring", 4);
    }
  }

  // Houses along every suburban street, both sides, facing it.
  void houses() {
    for (size_t i = 0; i < c_.segments.size(); ++i) {
      const Segment& s = c_.segments[i];
      if (s.kind != "street") continue;
      const SegmentShape& sh = shape_->segment(i);
      // Downtown streets have the same kind, so the district at the segment's middle tells the
      // suburban ones apart.
      const District* d = districtAt(sh.at(sh.length / 2).p.x, sh.at(sh.length / 2).p.z);
      if (!d || d->kind != "suburbs") continue;
      // Houses keep 14 m from the trimmed ends of the street. At 24 m steps even the widest house,
      // 18 m, leaves 6 m to the next one on a straight street.
      for (double at = sh.trimA + 14; at < sh.trimB - 14; at += 24)
        for (int side : {1, -1}) {
          // 9 is half the lot's depth, so its front lies 4.5 m behind the sidewalk. That is 1 m
          // more than the 3.5 m indexRoads reserves there; with a smaller setback tryLot would
          // refuse the houses along their own street.
          const double off =
              (side > 0 ? s.rightEdge() : s.leftEdge()) + side * (s.sidewalk + 4.5 + 9);
          const PathSample p = sh.at(at, off);
          // The lot's X runs along the street.
          Lot l =
              makeLot("house", p.p.x, p.p.z, rng_.rangeFloat(14, 18), 18, headingOf(p.dir) - 90);
          l.height = r2(rng_.rangeFloat(3.2f, 6.5f));
          l.roof = "gabled";
          l.material =
              std::array{"house wall", "house white", "house blue"}[size_t(rng_.rangeInt(0, 3))];
          tryLot(l, "Greenhill", 3);
        }
    }
    // A green at the heart of the estate.
    tryLot(makeLot("park", -190, 800, 150, 30), "Greenhill", 2);
  }

  void countryLots() {
    for (const CountryLot& l : kCountryLots) {
      Lot lot = makeLot(l.kind, l.x, l.z, l.w, l.d, 0);
      // Turning one side into a std::string compares the text and not the two pointers. Forests
      // keep the default material and draw no random number.
      if (l.kind == std::string("field"))
        lot.material =
            std::array{"field wheat", "field green", "field"}[size_t(rng_.rangeInt(0, 3))];
      tryLot(lot, "Countryside", 4);
    }
    // Farmhouses.
    for (auto [x, z] :
         {std::pair{-610.0, -300.0}, {-880.0, -300.0}, {120.0, -575.0}, {-200.0, -590.0}}) {
      Lot l = makeLot("house", x, z, 16, 14);
      l.height = r2(rng_.rangeFloat(4, 6.5f));
      l.roof = "gabled";
      l.material = "house white";
      tryLot(l, "Countryside", 4);
      // House and barn are 24 m apart at their centres, which leaves 24 - 8 - 10 = 6 m between
      // them. Each is tried on its own, so one can stand without the other.
      Lot barn = makeLot("shed", x + 24, z, 20, 14);
      barn.height = 6;
      barn.material = "barn";
      tryLot(barn, "Countryside", 4);
    }
  }

  // A named place on a lane: `dist` metres along a segment, `right` metres off its centre line.
  void place(const std::string& name, const std::string& kind, int segId, double dist,
             int direction, const std::string& lot = "") {
    const size_t i = size_t(segId - 1);
    const Segment& s = c_.segments[i];
    const SegmentShape& sh = shape_->segment(i);
    // Direction 1 takes the first lane forward, -1 the first lane back; the heading below is
    // reversed to match. `dist` is measured from the segment's first node in both cases.
    const PathSample p = sh.at(dist, s.laneOffset(direction, 0));
    Place pl;
    pl.name = name;
    pl.kind = kind;
    pl.x = r2(p.p.x);
    pl.z = r2(p.p.z);
    pl.heading = r2(headingOf(direction > 0 ? p.dir : -p.dir));
    // An unknown name throws here, while an empty one means that the place belongs to no lot.
    if (!lot.empty()) pl.lot = lotIds_.at(lot);
    if (const District* d = districtAt(pl.x, pl.z)) pl.district = d->name;
    c_.places.push_back(pl);
  }

  // Drives are dead ends: a place near their far end, on the lane going in.
  void placeAtDriveEnd(const std::string& name, const std::string& kind, double x0, double z0,
                       double x1, double z1, const std::string& lot, double back = 6) {
    // `back` is measured from the dead end. A drive 72 m long with 30 puts the place 42 m in,
    // facing the end.
    const int id = segmentBetween(x0, z0, x1, z1);
    place(name, kind, id, shape_->segment(size_t(id - 1)).length - back, 1, lot);
  }

  // Each drive is named from the main road inwards, the way it was drawn, so that lane 1 leads
  // into the lot.
  void places() {
    placeAtDriveEnd("Downtown Parking", "parking", -120, 60, -120, 132, "downtown parking", 30);
    placeAtDriveEnd("Park and Ride", "parking", 260, 500, 260, 548, "park and ride", 14);
    placeAtDriveEnd("Bus Depot", "start", -500, 200, -420, 200, "depot", 10);
    placeAtDriveEnd("Ring Fuel", "fuel", 250, -500, 250, -545, "ring fuel", 8);
    placeAtDriveEnd("Mill Fuel", "fuel", -850, -60, -850, -98, "mill fuel", 8);
    placeAtDriveEnd("Harbour Fuel", "fuel", 820, -100, 780, -100, "harbour fuel", 8);
    placeAtDriveEnd("Refinery", "refinery", 820, -535, 700, -535, "refinery", 20);
    placeAtDriveEnd("Tank Farm", "refinery", 820, -305, 700, -305, "tank farm", 20);
    placeAtDriveEnd("Truck Yard", "yard", 820, 200, 640, 200, "yard", 30);
    for (int k = 0; k < 3; ++k) {
      const double z = std::array{-450.0, -150.0, 150.0}[size_t(k)];
      placeAtDriveEnd("Dock " + std::to_string(k + 1), "dock", 820, z, 868, z,
                      "dock " + std::to_string(k + 1), 8);
    }
    place("Start Downtown", "start", segmentBetween(-300, -60, -180, -60), 30, 1);
    place("Start Greenhill", "start", segmentBetween(-860, 620, -620, 620), 40, 1);
    place("Start Harbour", "start", segmentBetween(820, -200, 820, -150), 20, 1);
    place("Start Countryside", "start", segmentBetween(-950, -200, -950, -520), 40, 1);
    // 118 m from x = -520 is x = -402, next to the hill's centre at -400.
    place("Hilltop", "viewpoint", segmentBetween(-520, -880, -400, -880), 118, 1);
    place("West Bridge", "viewpoint", segmentBetween(-676, -60, -724, -60), 24, 1);
  }

  void handProps() {
    // Props are added as given, with no rounding and no check against lots or roads, so the
    // coordinates have to fit by hand. The benches at z = -30 lie inside the 88 m square around
    // (120, 0).
    auto prop = [this](const char* shape, double x, double z, double yaw) {
      Prop p;
      p.shape = shape;
      p.x = x;
      p.z = z;
      p.yaw = yaw;
      c_.props.push_back(p);
    };
    // Market Square's benches and the depot's sign.
    for (double x : {100.0, 120.0, 140.0}) prop("bench", x, -30, 180);
    prop("sign", -462, 188, 90);
  }

  CityData c_;
  eng::Random rng_;
  // Node ids by position in hundredths of a metre, kept in step with the node list by node().
  std::map<std::pair<long, long>, int> nodes_;
  // Null until run() has finished the roads; segment `id` is found in it at index id - 1.
  std::unique_ptr<RoadShape> shape_;
  std::map<std::pair<int, int>, std::vector<RoadSample>> grid_;
  std::map<std::string, int> lotIds_;
};

}  // namespace

// Each call starts from a fresh Generator, so calls share no state. A std::logic_error passes
// through to the caller when a fixed lot does not fit or a named road is missing.
CityData generateCity(std::uint64_t seed) {
  return Generator(seed).run();
}

}  // namespace citygen
