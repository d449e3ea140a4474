/*
 * Moves cars along a lane graph in stages. The constructor turns the graph and the city's segments
 * into tables indexed by lane or node id; the graph and the road shape are held by reference, so
 * both must outlive the simulation. Each step advances the signal clock, rebuilds the per-lane
 * indices, grants junction entry, works out accelerations while no car has moved yet, and then
 * moves the cars one by one. leaderOf, mayEnter and tryPass read those indices, which age as cars
 * move, while laneHasRoom scans the full lists and so also serves spawn and move between steps.
 */
#include "engine/world/traffic_sim.h"

#include <algorithm>
#include <cmath>

namespace eng::city {

// With the default model a standing car 2 m behind a standing leader gets want = 2 and g = 2, so
// 1.4 * (1 - 1) = 0 and it stays put. The floor of 0.1 on v0 keeps the division finite for a lane
// with no speed.
double idmAcceleration(const DriverModel& m, double v, double v0, double gap, double dv) {
  const double free = 1 - std::pow(v / std::max(v0, 0.1), 4);
  // Leader.gap starts at 1e9, so finding nothing ahead lands here and skips the interaction term.
  if (gap >= 1e8) return m.maxAccel * free;
  const double want =
      m.minGap +
      std::max(0.0, v * m.headway + v * dv / (2 * std::sqrt(m.maxAccel * m.comfortDecel)));
  // A gap of zero is possible, because leaderOf clamps obstacle and stop line gaps at 0. The floor
  // keeps the division finite.
  const double g = std::max(gap, 0.05);
  return m.maxAccel * (free - (want / g) * (want / g));
}

namespace {

// Metres per second, so 19 is about 68 km/h. A kind not listed falls through to 11.
double kindSpeed(const std::string& kind) {
  if (kind == "ring") return 19;
  if (kind == "country") return 19;
  if (kind == "avenue") return 15;
  if (kind == "street") return 12;
  if (kind == "port") return 11;
  if (kind == "roundabout") return 9;
  if (kind == "access") return 8;
  return 11;
}

// Only the order of these numbers matters: mayEnter gives way to a strictly higher one, so roads
// of equal rank do not yield to each other here.
int kindPriority(const std::string& kind) {
  if (kind == "roundabout") return 3;
  if (kind == "ring" || kind == "avenue") return 2;
  if (kind == "access") return 0;
  return 1;
}

constexpr double kHorizon = 90;    // metres a car looks ahead
constexpr double kAskAt = 30;      // metres before a junction a car asks to enter
constexpr double kStopBefore = 1;  // stop line: metres short of the lane's end
constexpr double kCell = 16;       // metres, the lane grid's cells

}  // namespace

// The order of the passes matters: segment lanes get their speed and end node first, because the
// connector pass reads the speeds and the signal pass reads the end nodes.
TrafficSim::TrafficSim(const LaneGraph& lanes, const RoadShape& roads, std::uint64_t seed)
    : lanes_(lanes), roads_(roads), random_(seed) {
  const CityData& city = roads.city();
  const size_t n = lanes.lanes().size();
  cumulative_.resize(n);
  // 11 stays in force for a connector that the later pass skips for want of points or neighbours.
  speed_.assign(n, 11);
  endNode_.assign(n, -1);
  phaseOf_.assign(n, 0);
  onLane_.resize(n);
  obstaclesOn_.resize(n);
  int maxNode = 0;
  for (const Node& nd : city.nodes) maxNode = std::max(maxNode, nd.id);
  // Node tables are indexed by node id rather than by place in city.nodes, hence the size of the
  // largest id plus one.
  nodeArms_.assign(maxNode + 1, 0);
  nodeBusy_.assign(maxNode + 1, 0);
  arriving_.resize(maxNode + 1);
  for (const Node& nd : city.nodes) nodeArms_[nd.id] = int(roads.segmentsAt(nd.id).size());

  for (const Lane& l : lanes.lanes()) {
    auto& c = cumulative_[l.id];
    c.resize(l.points.size());
    for (size_t i = 1; i < l.points.size(); ++i)
      c[i] = c[i - 1] + (l.points[i] - l.points[i - 1]).length();
    if (!l.connector()) {
      const Segment& seg = city.segments[roads.segmentIndex(l.segment)];
      speed_[l.id] = kindSpeed(seg.kind);
      // A lane with positive direction runs from the segment's a to its b, so it arrives at b; the
      // other direction arrives at a.
      endNode_[l.id] = l.direction > 0 ? seg.b : seg.a;
      arriving_[endNode_[l.id]].push_back(l.id);
    }
  }
  // A grid of lane pieces for the queries by place.
  gridX_ = city.minX;
  gridZ_ = city.minZ;
  // A width of 100 m gives ceil(6.25) = 7 cells. At least one cell is kept so that the clamp in
  // cellX and cellZ has a valid range.
  gridW_ = std::max(1, int(std::ceil((city.maxX - city.minX) / kCell)));
  gridH_ = std::max(1, int(std::ceil((city.maxZ - city.minZ) / kCell)));
  grid_.resize(size_t(gridW_) * gridH_);
  for (const Lane& l : lanes.lanes())
    for (size_t i = 1; i < l.points.size(); ++i) {
      const Vec3 a = l.points[i - 1], b = l.points[i];
      // A piece goes into every cell its bounding box touches, so a diagonal one may be listed in
      // cells it does not cross. near() measures the true distance and merges the repeats.
      const int x0 = cellX(std::min(a.x, b.x)), x1 = cellX(std::max(a.x, b.x));
      const int z0 = cellZ(std::min(a.z, b.z)), z1 = cellZ(std::max(a.z, b.z));
      for (int gx = x0; gx <= x1; ++gx)
        for (int gz = z0; gz <= z1; ++gz)
          grid_[size_t(gz) * gridW_ + gx].push_back({l.id, int(i - 1)});
    }
  // Connectors: a turn is slow, straight on keeps the slower road's speed.
  for (const Lane& l : lanes.lanes()) {
    if (!l.connector() || l.points.size() < 2 || l.prev.empty() || l.next.empty()) continue;
    const Vec3 d0 = (l.points[1] - l.points[0]).normalized();
    const Vec3 d1 = (l.points.back() - l.points[l.points.size() - 2]).normalized();
    // Between roads of 15 and 12 m/s, going straight on keeps 12 and a turn gets 7. The 0.9
    // threshold counts a change of heading up to about 26 degrees as straight.
    const double straight = std::min(speed_[l.prev[0]], speed_[l.next[0]]);
    speed_[l.id] = dot(d0, d1) > 0.9f ? straight : std::min(straight, 7.0);
  }
  // Signal phases: the arms of a signal junction along one axis share a phase.
  for (const Node& nd : city.nodes) {
    if (!nd.signal) continue;
    const Vec3 c = roads.nodePoint(nd.id);
    // 1e9 marks the reference bearing as unset. The first arriving lane supplies it and so always
    // lands in phase 0.
    double ref = 1e9;
    for (const Lane& l : lanes.lanes()) {
      if (l.connector() || endNode_[l.id] != nd.id || l.points.size() < 2) continue;
      const Vec3 p = l.points[l.points.size() - 2];
      const double a = std::atan2(p.x - c.x, p.z - c.z);
      if (ref > 1e8) ref = a;
      // The remainder by half a turn folds opposite arms together: against a reference of 0, an
      // arm at pi gives 0 and phase 0, while one at pi/2 gives phase 1.
      double d = std::fmod(std::abs(a - ref), kPi);
      phaseOf_[l.id] = (d > kPi / 4 && d < 3 * kPi / 4) ? 1 : 0;
    }
  }
}

// A place outside the city falls into the nearest edge cell, so the result can index the grid
// without a check.
int TrafficSim::cellX(double x) const {
  return std::clamp(int((x - gridX_) / kCell), 0, gridW_ - 1);
}
int TrafficSim::cellZ(double z) const {
  return std::clamp(int((z - gridZ_) / kCell), 0, gridH_ - 1);
}

// Distances are measured in x and z only; height plays no part. The order of the result follows
// the grid cells, not the distance.
std::vector<LanePoint> TrafficSim::near(double x, double z, double radius) const {
  std::vector<LanePoint> out;
  for (int gx = cellX(x - radius); gx <= cellX(x + radius); ++gx)
    for (int gz = cellZ(z - radius); gz <= cellZ(z + radius); ++gz)
      for (const Piece& p : grid_[size_t(gz) * gridW_ + gx]) {
        const Lane& l = lanes_.lanes()[p.lane];
        const Vec3 a = l.points[p.point], b = l.points[p.point + 1];
        const double ex = b.x - a.x, ez = b.z - a.z, len2 = ex * ex + ez * ez;
        // t is the foot of the perpendicular on the piece, held to its ends. A piece of no length
        // takes its first point, avoiding a division by zero.
        const double t =
            len2 > 0 ? std::clamp(((x - a.x) * ex + (z - a.z) * ez) / len2, 0.0, 1.0) : 0.0;
        const double d = std::hypot(x - (a.x + ex * t), z - (a.z + ez * t));
        if (d > radius) continue;
        const double along = cumulative_[p.lane][p.point] + std::sqrt(len2) * t;
        // A lane turns up once per piece and cell, so an earlier entry is replaced only by a
        // nearer point.
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const LanePoint& q) { return q.lane == p.lane; });
        const LanePoint lp{p.lane, a + (b - a) * float(t), d, along};
        if (it == out.end())
          out.push_back(lp);
        else if (d < it->distance)
          *it = lp;
      }
  return out;
}

bool TrafficSim::signalNode(int node) const {
  const Node* nd = roads_.city().node(node);
  return nd && nd->signal;
}

int TrafficSim::endNode(int lane) const {
  return endNode_[lane];
}

// With the default times a phase lasts 19 s and the cycle 38 s. Node 4 is offset by 29.24 s, so at
// clock 0 it is 10.24 s into phase 1: those lanes show green and phase 0 shows red. In the last 2
// s of each phase both are red, which lets the junction clear. The offset keeps neighbouring
// signals from changing together.
SignalLight TrafficSim::lightAt(int lane) const {
  const int node = endNode_[lane];
  if (node < 0 || !signalNode(node)) return SignalLight::None;
  const double phase = greenTime + amberTime + allRedTime;
  const double offset = std::fmod(node * 7.31, 2 * phase);
  const double t = std::fmod(clock_ + offset, 2 * phase);
  const int active = t < phase ? 0 : 1;
  const double in = t - active * phase;
  if (active != phaseOf_[lane] || in >= greenTime + amberTime) return SignalLight::Red;
  return in < greenTime ? SignalLight::Green : SignalLight::Amber;
}

double TrafficSim::laneWidth(int lane) const {
  const Lane& l = lanes_.lanes()[lane];
  if (l.connector()) return 3.5;
  return roads_.city().segments[roads_.segmentIndex(l.segment)].laneWidth;
}

// Connectors belong to no segment whose kind could be looked up, so they take the middle rank.
int TrafficSim::priorityOf(int lane) const {
  const Lane& l = lanes_.lanes()[lane];
  if (l.connector()) return 1;
  return kindPriority(roads_.city().segments[roads_.segmentIndex(l.segment)].kind);
}

// Values before the start or past the end give the lane's end points, as t is clamped. A lane with
// fewer than two points has no heading of its own and reports forward.
Vec3 TrafficSim::pointOn(int lane, double along, Vec3* direction) const {
  const Lane& l = lanes_.lanes()[lane];
  const auto& c = cumulative_[lane];
  if (l.points.size() < 2) {
    if (direction) *direction = Vec3::forward();
    return l.points.empty() ? Vec3() : l.points[0];
  }
  // Finds the first point beyond `along`: with points at 0, 10 and 25 m, 12 m gives i = 2 and t =
  // 2/15. The clamp keeps both i - 1 and i valid.
  size_t i = std::upper_bound(c.begin(), c.end(), along) - c.begin();
  i = std::clamp<size_t>(i, 1, c.size() - 1);
  const double span = c[i] - c[i - 1];
  const float t = span > 0 ? float(std::clamp((along - c[i - 1]) / span, 0.0, 1.0)) : 0.f;
  if (direction) *direction = (l.points[i] - l.points[i - 1]).normalized();
  return l.points[i - 1] + (l.points[i] - l.points[i - 1]) * t;
}

// The pointer lasts only until cars_ grows, so do not keep it across a spawn.
TrafficCar* TrafficSim::car(int id) {
  // Ids count up from 1 and cars are never removed, so a car's id is its place plus one.
  if (id >= 1 && size_t(id) <= cars_.size() && cars_[size_t(id) - 1].id == id)
    return &cars_[size_t(id) - 1];
  for (TrafficCar& c : cars_)
    if (c.id == id) return &c;
  return nullptr;
}

// Cars need 4.4 + 2 = 6.4 m between their positions with the default model. Only the given lane is
// checked, not the lanes that join it. Pass -1 as `except` to exclude nobody, since ids start at
// 1.
bool TrafficSim::laneHasRoom(int lane, double along, int except) const {
  const double need = model.carLength + model.minGap;
  for (const TrafficCar& c : cars_)
    if (c.id != except && c.lane == lane && std::abs(c.s - along) < need) return false;
  for (const TrafficObstacle& o : obstacles_)
    if (o.lane == lane && std::abs(o.s - along) < need + o.length / 2) return false;
  return true;
}

// Returns -1 where the lane leads nowhere. A single way on is taken without drawing a random
// number, so changes to the graph also shift the random sequence for later choices.
int TrafficSim::chooseNext(int lane) {
  const Lane& l = lanes_.lanes()[lane];
  if (l.next.empty()) return -1;
  if (l.next.size() == 1) return l.next[0];
  // Straight on a little more often than a turn; a U-turn only at a dead end.
  std::vector<int> options;
  for (int n : l.next) {
    const Lane& c = lanes_.lanes()[n];
    // A connector whose exit lies on the segment the car came from is a U-turn.
    const bool uturn = !c.next.empty() && lanes_.lanes()[c.next[0]].segment == l.segment;
    if (uturn) continue;
    options.push_back(n);
    // Straight on is entered twice: with a left, a right and a straight connector the list has
    // four entries, and straight is picked half the time.
    if (c.points.size() >= 2 &&
        dot((c.points[1] - c.points[0]).normalized(),
            (c.points.back() - c.points[c.points.size() - 2]).normalized()) > 0.9f)
      options.push_back(n);
  }
  // Every way on was a U-turn, so one of them has to do.
  if (options.empty()) return l.next[random_.rangeInt(0, int(l.next.size()))];
  return options[random_.rangeInt(0, int(options.size()))];
}

// The random draws for speed, look and next lane come in a fixed order, so reordering these lines
// changes the traffic a given seed produces.
int TrafficSim::spawn(int lane, double along) {
  if (lane < 0 || lane >= int(lanes_.lanes().size())) return -1;
  if (!laneHasRoom(lane, along, -1)) return -1;
  TrafficCar c;
  c.id = cars_.empty() ? 1 : cars_.back().id + 1;
  c.lane = lane;
  c.s = std::clamp(along, 0.0, lanes_.lanes()[lane].length);
  c.v0 = random_.rangeFloat(0.85f, 1.1f);  // a factor on the lane's speed
  c.kind = std::uint32_t(random_.next());
  c.next = chooseNext(lane);
  c.position = pointOn(lane, c.s, &c.direction);
  cars_.push_back(c);
  return c.id;
}

// `lane` must be a valid lane index. When there is no room the car is left untouched. On success
// the waiting and passing state is cleared, along with frozen and held, while id, odometer,
// longest stop and speed factor are kept.
bool TrafficSim::move(int id, int lane, double along) {
  TrafficCar* c = car(id);
  if (!c || !laneHasRoom(lane, along, id)) return false;
  c->lane = lane;
  c->s = along;
  c->v = 0;
  c->next = chooseNext(lane);
  c->granted = false;
  c->frozen = false;
  c->held = false;
  c->stopped = 0;
  c->behindObstacle = 0;
  c->aroundLane = -1;
  c->aside = 0;
  c->position = pointOn(lane, along, &c->direction);
  return true;
}

void TrafficSim::rebuildIndex() {
  // Clears just the lanes filled last time, so the cost follows the number of cars and obstacles,
  // not the size of the city. A lane may be listed several times, which only repeats work.
  for (int l : dirtyLanes_) {
    onLane_[l].clear();
    obstaclesOn_[l].clear();
  }
  dirtyLanes_.clear();
  for (size_t i = 0; i < cars_.size(); ++i) {
    onLane_[cars_[i].lane].push_back(int(i));
    dirtyLanes_.push_back(cars_[i].lane);
  }
  for (size_t i = 0; i < obstacles_.size(); ++i) {
    if (obstacles_[i].lane < 0) continue;
    obstaclesOn_[obstacles_[i].lane].push_back(int(i));
    dirtyLanes_.push_back(obstacles_[i].lane);
  }
  for (int l : dirtyLanes_) {
    auto& v = onLane_[l];
    if (v.size() > 1)
      std::sort(v.begin(), v.end(), [this](int a, int b) { return cars_[a].s < cars_[b].s; });
  }
  // A car counts once: granted cars are still on their approach, and a connector's endNode_ is -1,
  // so the two tests below cannot both hold.
  std::fill(nodeBusy_.begin(), nodeBusy_.end(), 0);
  for (const TrafficCar& c : cars_) {
    const Lane& l = lanes_.lanes()[c.lane];
    if (l.connector() && l.node >= 0 && nodeArms_[l.node] > 2) ++nodeBusy_[l.node];
    if (c.granted && endNode_[c.lane] >= 0) ++nodeBusy_[endNode_[c.lane]];
  }
}

// Walks forward from the car's lane through its chosen next lane and on while there is a single
// successor, keeping the smallest gap. At a later fork the walk ends, as the car has not chosen
// there yet.
TrafficSim::Leader TrafficSim::leaderOf(const TrafficCar& c) const {
  Leader best;
  const double half = model.carLength / 2;
  int lane = c.lane;
  double offset = -c.s;  // metres from the car to the start of `lane`
  int hop = 0;
  while (lane >= 0 && offset < kHorizon) {
    const Lane& l = lanes_.lanes()[lane];
    for (int i : onLane_[lane]) {
      const TrafficCar& o = cars_[i];
      if (o.id == c.id) continue;
      // A car at 10 m has offset -10, so one at 30 m is 20 m ahead, which leaves a gap of 15.6 m
      // after one car length.
      const double ds = offset + o.s;
      if (ds <= 0 || (hop == 0 && ds == 0 && o.id < c.id)) continue;
      if (o.frozen && lane == c.aroundLane && o.s < c.aroundUntil) continue;  // going round it
      const double gap = ds - model.carLength;
      if (gap < best.gap)
        best = o.frozen ? Leader{gap, 0.0, true, {lane, o.s, model.carLength, 0}}
                        : Leader{gap, o.v, false, {}};
      break;  // sorted: the first one ahead is the nearest on this lane
    }
    // Obstacles are not sorted within a lane, so the whole list is tested.
    for (int i : obstaclesOn_[lane]) {
      const TrafficObstacle& o = obstacles_[i];
      const double ds = offset + o.s;
      const double reach = half + o.length / 2;
      if (ds < -o.length / 4) continue;                           // behind the car
      if (lane == c.aroundLane && o.s < c.aroundUntil) continue;  // the one it goes round
      const double gap = std::max(0.0, ds - reach);
      if (gap < best.gap) best = {gap, o.v, true, o};
    }
    if (best.gap < offset) break;  // nothing on later lanes can be nearer
    // The stop line at this lane's end.
    if (!l.connector() && endNode_[lane] >= 0) {
      // Half a car is taken off so that the front, not the middle, halts at the line: at 90 m on a
      // 100 m lane, 6.8 m remain.
      const double toLine = offset + l.length - kStopBefore - half;
      bool stop = false;
      const SignalLight light = lightAt(lane);
      if (light == SignalLight::Red)
        stop = true;
      else if (light == SignalLight::Amber)
        stop = hop > 0 || toLine > c.v * c.v / (2 * model.comfortDecel);
      else if (light == SignalLight::None && nodeArms_[endNode_[lane]] > 2)
        stop = !(hop == 0 && c.granted);
      // A car whose middle has passed the line is no longer held by it. The line is not marked as
      // an obstacle, so waiting at a light never leads to tryPass.
      if (stop && toLine > -half && toLine < best.gap) best = {std::max(0.0, toLine), 0.0, false};
      if (stop) break;
    }
    offset += l.length;
    lane = hop == 0 ? c.next : (l.next.size() == 1 ? l.next[0] : -1);
    ++hop;
  }
  return best;
}

// Applies three tests in turn: the junction is free of other approaches, the road out has room,
// and no busier road has a car close by. A long wait waives only the last.
bool TrafficSim::mayEnter(const TrafficCar& c) const {
  const int node = endNode_[c.lane];
  if (node < 0 || c.next < 0) return true;
  // One approach at a time uses the junction (cars from the same road may follow each other in).
  if (nodeBusy_[node] > 0) {
    for (const TrafficCar& o : cars_) {
      if (o.id == c.id) continue;
      const Lane& ol = lanes_.lanes()[o.lane];
      const bool inside = ol.connector() && ol.node == node;
      const bool granted = o.granted && endNode_[o.lane] == node;
      if (!inside && !granted) continue;
      // A car already on a connector is traced back to the lane it came from. If that is unknown
      // it blocks entry.
      const int from = inside ? (ol.prev.empty() ? -1 : ol.prev[0]) : o.lane;
      if (from < 0 || lanes_.lanes()[from].segment != lanes_.lanes()[c.lane].segment ||
          lanes_.lanes()[from].direction != lanes_.lanes()[c.lane].direction)
        return false;
    }
  }
  // The road out must have room for the car.
  const Lane& conn = lanes_.lanes()[c.next];
  if (!conn.next.empty()) {
    const int out = conn.next[0];
    for (int i : onLane_[out])
      if (cars_[i].s < model.carLength + model.minGap + 1) return false;
  }
  // Give way to busier roads (and to the ring of a roundabout), unless kept waiting long.
  if (c.stopped > 8) return true;
  const int mine = priorityOf(c.lane);
  for (int id : arriving_[node]) {
    const Lane& l = lanes_.lanes()[id];
    if (l.segment == lanes_.lanes()[c.lane].segment) continue;
    if (priorityOf(l.id) <= mine || onLane_[l.id].empty()) continue;
    // The lane list is sorted by distance, so the last entry is the car nearest the junction. It
    // blocks within 30 m while moving, and within 10 m even when standing.
    const TrafficCar& first = cars_[onLane_[l.id].back()];
    const double to = l.length - first.s;
    if (to < kAskAt && (first.v > 1 || to < 10)) return false;
  }
  return true;
}

// The remainder carries over: 0.7 m past the end of one lane becomes 0.7 m on the next, and the
// loop copes with several short lanes in one step. With no next lane the car stands at the end.
// Leaving a lane uses up its grant.
void TrafficSim::advance(TrafficCar& c, double dist) {
  c.s += dist;
  c.odometer += dist;
  while (c.s > lanes_.lanes()[c.lane].length) {
    if (c.next < 0) {
      c.s = lanes_.lanes()[c.lane].length;
      c.v = 0;
      break;
    }
    c.s -= lanes_.lanes()[c.lane].length;
    c.lane = c.next;
    c.granted = false;
    c.next = chooseNext(c.lane);
  }
}

// Tries a neighbouring lane of the same direction first, then the way round. Connectors are left
// out, so a car blocked inside a junction waits.
void TrafficSim::tryPass(TrafficCar& c, const TrafficObstacle* blocking) {
  const Lane& l = lanes_.lanes()[c.lane];
  if (l.connector()) return;
  for (const Lane& o : lanes_.lanes()) {
    if (o.segment != l.segment || o.direction != l.direction || std::abs(o.index - l.index) != 1)
      continue;
    // Scales the position to the other lane's length: 50 m along 100 m becomes 52 m along 104 m.
    const double along = c.s * o.length / std::max(l.length, 1.0);
    if (!laneHasRoom(o.id, along, c.id)) continue;
    c.lane = o.id;
    c.s = along;
    // The new lane has its own connectors, so the old choice no longer applies.
    c.next = chooseNext(o.id);
    c.behindObstacle = 0;
    return;
  }
  // No lane beside: round it through the oncoming lane, if the obstacle stands and nothing is
  // coming within 60 m of it.
  if (!blocking || blocking->lane != c.lane || blocking->v > 0.5) return;
  const Vec3 at = pointOn(c.lane, blocking->s);
  bool oncoming = false;
  bool hasOncomingLane = false;
  for (const Lane& o : lanes_.lanes()) {
    if (o.segment != l.segment || o.direction == l.direction) continue;
    hasOncomingLane = true;
    // Tests cars on every opposing lane of the segment, ahead of or behind the obstacle. This is
    // checked only on setting out, not during the manoeuvre.
    for (int i : onLane_[o.id]) oncoming = oncoming || (cars_[i].position - at).length() < 60;
  }
  if (!hasOncomingLane || oncoming) return;
  c.aroundLane = c.lane;
  // For an obstacle 12 m long at 40 m this gives 40 + 6 + 4.4 + 2 = 52.4 m. leaderOf ignores
  // obstacles and frozen cars on this lane before that point.
  c.aroundUntil = blocking->s + blocking->length / 2 + model.carLength + 2;
  c.behindObstacle = 0;
}

void TrafficSim::step(double dt) {
  // A zero or negative dt changes nothing, so a paused game keeps its signals as they are.
  if (dt <= 0) return;
  clock_ += dt;
  rebuildIndex();
  // Junction requests first, so that a car granted now counts for the next one.
  for (TrafficCar& c : cars_) {
    if (c.frozen || c.granted) continue;
    const Lane& l = lanes_.lanes()[c.lane];
    const int node = endNode_[c.lane];
    // Signal junctions need no grant because lightAt governs them, and with two arms or fewer
    // there is nobody to give way to.
    if (l.connector() || node < 0 || nodeArms_[node] <= 2 || signalNode(node)) continue;
    if (l.length - c.s > kAskAt) continue;
    // Only the first car of its lane asks.
    const auto& on = onLane_[c.lane];
    if (on.empty() || cars_[on.back()].id != c.id) continue;
    if (mayEnter(c)) {
      c.granted = true;
      ++nodeBusy_[node];
    }
  }
  // Accelerations are worked out for all cars before one moves, so the order of cars_ does not
  // decide who sees whose new position. A default entry in blockedBy has lane -1, meaning not
  // blocked.
  std::vector<double> accel(cars_.size());
  std::vector<TrafficObstacle> blockedBy(cars_.size());
  for (size_t i = 0; i < cars_.size(); ++i) {
    TrafficCar& c = cars_[i];
    if (c.frozen || c.held) continue;
    const Leader lead = leaderOf(c);
    double v0 = speed_[c.lane] * c.v0;
    const Lane& l = lanes_.lanes()[c.lane];
    // Slows within the last 30 m for the lane to come: from 15 m/s towards 7 before a turn, for a
    // car with factor 1.
    if (c.next >= 0 && l.length - c.s < 30) v0 = std::min(v0, speed_[c.next] * c.v0);
    accel[i] = idmAcceleration(model, c.v, v0, lead.gap, c.v - lead.v);
    if (lead.obstacle && lead.gap < model.minGap + 3) blockedBy[i] = lead.what;
    // Never run into what is ahead: at most the gap's worth this step.
    accel[i] = std::max(accel[i], -9.0);
  }
  for (size_t i = 0; i < cars_.size(); ++i) {
    TrafficCar& c = cars_[i];
    if (c.frozen || c.held) {
      c.v = 0;
    } else {
      const double v = std::max(0.0, c.v + accel[i] * dt);
      // Uses the mean of the old and new speed: from 10 to 9.8 m/s over 0.1 s gives 0.99 m.
      const double dist = std::max(0.0, (c.v + v) / 2 * dt);
      c.v = v;
      advance(c, dist);
    }
    if (c.v < 0.3) {
      c.stopped += dt;
      c.longestStop = std::max(c.longestStop, c.stopped);
    } else {
      c.stopped = 0;
    }
    c.behindObstacle = blockedBy[i].lane >= 0 && c.v < 0.3 ? c.behindObstacle + dt : 0;
    if (c.behindObstacle > passAfter) tryPass(c, &blockedBy[i]);
    // Ends the detour once the car is past the obstacle or has left the lane. aside then eases
    // back to 0 below.
    if (c.aroundLane >= 0 && (c.lane != c.aroundLane || c.s > c.aroundUntil)) c.aroundLane = -1;
    // Out to the side and back in at a walking pace sideways; slow until it is out.
    const double width = c.aroundLane >= 0 ? laneWidth(c.aroundLane) : 0;
    // At 1.5 m/s a lane 3.5 m wide takes about 2.3 s to cross.
    c.aside += std::clamp(width - c.aside, -1.5 * dt, 1.5 * dt);
    if (c.aroundLane >= 0 && c.aside < width * 0.8) c.v = std::min(c.v, 0.5 + c.aside);
    // A frozen car keeps the position it has, so whatever placed it off its lane is not overruled.
    if (!c.frozen) {
      c.position = pointOn(c.lane, c.s, &c.direction);
      if (c.aside > 0) c.position -= rightOf(c.direction) * float(c.aside);
    }
  }
}

}  // namespace eng::city
