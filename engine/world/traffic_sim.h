// Traffic on the lane graph, as data: cars that drive their lanes with the intelligent driver
// model, pick a move at every junction, stop at red signals, give way at unsignalled junctions and
// roundabouts, and queue behind whatever stands on their lane (the player's vehicle comes in as an
// obstacle). No scene objects here: the Traffic component (traffic.h) places and draws the cars.
//
// A car's acceleration is the driver model's
//   a = A (1 - (v / v0)^4 - (s* / gap)^2),  s* = s0 + v T + v dv / (2 sqrt(A B))
// where the gap is to the nearest thing ahead on its way: a car, an obstacle, or a stop line that
// it may not cross (a red or amber signal it can still stop for, or a junction it must wait at),
// which counts as a standing car. Speeds never go below zero and cars never overlap a leader.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/world/lane_graph.h"
#include "engine/world/road_shape.h"

namespace eng::city {

struct DriverModel {
  double maxAccel = 1.4;      // A, m/s²
  double comfortDecel = 2.2;  // B, m/s²
  double minGap = 2.0;        // s0, metres bumper to bumper when standing
  double headway = 1.3;       // T, seconds
  double carLength = 4.4;
};

// The driver model's acceleration for speed v, desired speed v0, gap (metres, bumper to bumper)
// and closing speed dv (own speed minus the leader's). A gap of infinity is a free road.
double idmAcceleration(const DriverModel& m, double v, double v0, double gap, double dv);

enum class SignalLight { None, Green, Amber, Red };

struct TrafficCar {
  int id = 0;
  int lane = -1;
  double s = 0;  // metres along the lane
  double v = 0;
  double v0 = 13;        // desired speed on a free road
  int next = -1;         // the lane after this one (chosen on entering it)
  bool held = false;     // held where it stands (a traffic-hold volume)
  bool frozen = false;   // out of the simulation (knocked off its lane); others see it standing
  bool granted = false;  // may enter the junction ahead
  double stopped = 0;    // seconds standing still, now
  double longestStop = 0;
  double behindObstacle = 0;  // seconds standing with an obstacle as its leader
  double odometer = 0;
  // Going round a standing obstacle on a road with no lane beside: on lane `aroundLane` until
  // `aroundUntil` metres, drawn `aside` metres to the left (out in the oncoming lane).
  int aroundLane = -1;
  double aroundUntil = 0;
  double aside = 0;
  std::uint32_t kind = 0;  // a random number for the look (model, colour)
  Vec3 position, direction{0, 0, 1};
};

// Something on a lane that is not a traffic car: the player's vehicle, a parked bus.
struct TrafficObstacle {
  int lane = -1;
  double s = 0;  // its rear, metres along the lane
  double length = 4;
  double v = 0;
};

class TrafficSim {
 public:
  TrafficSim(const LaneGraph& lanes, const RoadShape& roads, std::uint64_t seed = 1);

  DriverModel model;
  // Standing this long behind an obstacle, a car changes to a free lane beside it if there is one,
  // or else drives round it through the oncoming lane once that is clear.
  double passAfter = 8;
  // Signal cycle: green, amber and all-red, seconds (each of the two phases).
  double greenTime = 14, amberTime = 3, allRedTime = 2;

  // A car on `lane` at `along` metres, if there is room (no car within a car's length and the
  // minimum gap); -1 when not.
  int spawn(int lane, double along);
  std::vector<TrafficCar>& cars() { return cars_; }
  const std::vector<TrafficCar>& cars() const { return cars_; }
  TrafficCar* car(int id);
  // Puts a car on another lane (a respawn); false when there is no room there.
  bool move(int id, int lane, double along);

  void setObstacles(std::vector<TrafficObstacle> obstacles) { obstacles_ = std::move(obstacles); }
  // Advances every car and the signals by dt seconds.
  void step(double dt);

  // The light a lane's end shows: None unless the lane arrives at a signal junction.
  SignalLight lightAt(int lane) const;
  // The junction node a segment lane runs into (-1 for a connector).
  int endNode(int lane) const;
  bool signalNode(int node) const;

  // The point and direction `along` metres down a lane.
  Vec3 pointOn(int lane, double along, Vec3* direction = nullptr) const;
  const LaneGraph& lanes() const { return lanes_; }

  // Lanes whose centre line passes within `radius` of (x, z), each once, at its nearest point.
  std::vector<LanePoint> near(double x, double z, double radius) const;

  // Speed limit of a lane, from its road's kind.
  double laneSpeed(int lane) const { return speed_[lane]; }

 private:
  struct Leader {
    double gap = 1e9;
    double v = 0;
    bool obstacle = false;  // something a car may pass: an obstacle or a knocked car
    TrafficObstacle what;   // that, on its lane (the leader's own lane)
  };
  void rebuildIndex();
  Leader leaderOf(const TrafficCar& c) const;
  bool mayEnter(const TrafficCar& c) const;
  bool laneHasRoom(int lane, double along, int except) const;
  int chooseNext(int lane);
  void advance(TrafficCar& c, double dist);
  void tryPass(TrafficCar& c, const TrafficObstacle* blocking);
  int priorityOf(int lane) const;
  double laneWidth(int lane) const;
  int cellX(double x) const;
  int cellZ(double z) const;

  const LaneGraph& lanes_;
  const RoadShape& roads_;
  Random random_;
  std::vector<TrafficCar> cars_;
  std::vector<TrafficObstacle> obstacles_;
  std::vector<std::vector<double>> cumulative_;  // per lane, metres at each point
  std::vector<double> speed_;
  std::vector<int> endNode_;              // per lane: for a segment lane the node it runs into
  std::vector<int> nodeArms_;             // segments meeting at a node (by node id)
  std::vector<int> phaseOf_;              // per lane arriving at a signal node: 0 or 1
  std::vector<std::vector<int>> onLane_;  // car indices per lane, by s ascending
  std::vector<int> dirtyLanes_;
  std::vector<std::vector<int>> obstaclesOn_;  // obstacle indices per lane
  std::vector<std::vector<int>> arriving_;     // segment lanes running into a node, by node id
  struct Piece {
    int lane;
    int point;  // the piece runs from this point to the next
  };
  std::vector<std::vector<Piece>> grid_;  // lane pieces by cell
  double gridX_ = 0, gridZ_ = 0;
  int gridW_ = 1, gridH_ = 1;
  std::vector<int> nodeBusy_;  // cars on or granted into a junction, per node
  double clock_ = 0;
};

}  // namespace eng::city
