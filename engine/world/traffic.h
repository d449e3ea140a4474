// Traffic in a scene: place one Traffic component beside (or anywhere after) the CityWorld and it
// fills the city's lanes with cars, runs them (traffic_sim.h) and puts up the signal lights.
//
// Under its object it makes:
//   "Cars/Car N"        tagged "car1", a RigidBody and a BoxCollider (kinematic and placed on its
//                       lane while far from the player; a moving body within `physicalRadius` of
//                       it, so a knock is a real collision), a TrafficCar, and a "Body" child
//                       drawing the car: the MeshLibrary mesh named in `carMeshes` when the library
//                       has it, else a box body and cabin stand-in;
//   "Signals/Signal N"  a light head (red, amber and green lamps) on every pole of a signal
//                       junction, its lamps' materials switched with the light.
//
// How many cars: `carsPerKm` per kilometre of lane, or the density of the district a lane runs
// through (`districts`), up to `maxCars`. 0 everywhere (the default) gives no traffic. Cars are
// placed only out of the main camera's view and away from the player; a knocked car is taken
// back to a free lane only once nobody can see it go.
//
// The player's vehicle (tagged "Player") stands on every lane it covers, so cars queue behind it
// (at a stop, in a jam) and pass it on a free lane beside it after `passAfter` seconds. Driving
// it through a red light writes "Red light!" to the console, counts in `redLightsRun` and shows
// `redLightLabel`'s Text for a few seconds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/world/traffic_sim.h"

namespace eng {

class CityWorld;
class GameObject;
class RigidBody;
class Renderer;

struct DistrictDensity {
  std::string district;  // a district's name, or its kind ("downtown", "suburbs", ...)
  float carsPerKm = 0;
};

template <>
struct StructTraits<DistrictDensity> {
  static const char* name() { return "DistrictDensity"; }
  static void describe(StructBuilder<DistrictDensity>& b) {
    b.field("district", &DistrictDensity::district).field("carsPerKm", &DistrictDensity::carsPerKm);
  }
};

// One traffic car's scene object. A traffic-hold volume holds it through hold().
class TrafficCar : public Component {
 public:
  int car = 0;  // the car's id in the simulation
  // Held: stands where it is (every step it is inside a hold volume); released: drives on.
  void hold(bool held);
  bool held() const;
  void holdCar() { hold(true); }
  void releaseCar() { hold(false); }

 private:
  friend class Traffic;
  class Traffic* traffic_ = nullptr;
};

class Traffic : public Component {
 public:
  float carsPerKm = 0;
  std::vector<DistrictDensity> districts;
  int maxCars = 150;
  float physicalRadius = 45;
  float passAfter = 8;
  int seed = 7;
  // MeshLibrary meshes for the cars, picked per car; missing ones draw the stand-in.
  std::vector<std::string> carMeshes{"hatchback", "saloon", "van", "taxi", "pickup"};
  // A Text the level shows when the player runs a red light (optional).
  Handle<GameObject> redLightLabel;
  bool signalLights = true;

  // Red lights the player has run since the level started.
  static int redLightsRun;

  const city::TrafficSim* sim() const { return sim_.get(); }
  city::TrafficSim* sim() { return sim_.get(); }
  // The scene object of a car (nullptr when there is none).
  GameObject* carObject(int id) const;
  // Cars that are moving bodies now.
  size_t physicalCars() const { return physicalCount_; }

  // Places `count` cars on random lanes, out of view (the scene's density does this at start).
  int populate(int count);
  // One car on a given lane (tests, level scripts); -1 when there is no room.
  int addCar(int lane, double along);

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  friend class TrafficCar;
  struct Visual {
    int car = 0;
    GameObject* object = nullptr;
    RigidBody* body = nullptr;
    bool physical = false;
  };
  struct Lamp {
    int lane = 0;
    Renderer* lamps[3] = {};  // red, amber, green
    city::SignalLight shown = city::SignalLight::None;
  };
  bool ensureSim();
  bool visible(Vec3 p) const;
  Vec3 playerPosition(bool* found) const;
  void makeCarObject(const city::TrafficCar& c);
  void makeSignals();
  void updatePlayer(double dt);
  void updateBodies();
  void updateLamps();
  void respawnKnocked();
  int randomLane();
  double densityAt(const city::Lane& lane) const;

  CityWorld* city_ = nullptr;
  std::unique_ptr<city::TrafficSim> sim_;
  std::vector<Visual> visuals_;
  std::vector<Lamp> lampHeads_;
  std::vector<double> laneWeights_;  // cumulative car weights over the segment lanes
  std::vector<int> weightLanes_;
  GameObject* carsRoot_ = nullptr;
  size_t physicalCount_ = 0;
  int playerLane_ = -1;
  double labelTime_ = 0;
  Random random_;
};

}  // namespace eng
