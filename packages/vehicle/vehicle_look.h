// Draws a vehicle's moving parts from its car controller, every frame after the updates: the
// wheels ("Wheel 1".. as the controller numbers them: left then right of each axle, front first)
// turn with their spin and steer with their steering angle and ride up and down with the
// suspension; the passenger doors ("Door 1"..) slide open and shut; the lamps ("Headlights",
// "Brake lights", "Reverse lights", "Indicators left", "Indicators right") switch between their
// off and on materials; in the cockpit the "Steering wheel" turns with the road wheels, the
// "Speed needle" and "Rev needle" point at the speed and the engine speed, and the gear lamps
// ("Gear R", "Gear 1"..) show the gear. Parts are found by name anywhere under the vehicle; a part
// that is missing is left out.
//
// It also makes sure the vehicle meshes (vehicle/vehicle_models.h) are in the world's mesh
// library. A vehicle without a CarController (a traffic car) keeps its wheels where they are. A
// vehicle whose `follow` names another vehicle (a trailer, its tractor) shows that one's lamps and
// brakes when it brakes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace vehicle {

class CarController;

class VehicleLook : public eng::Component {
 public:
  // The model (vehicle/vehicle_models.h) whose layout places the doors.
  std::string model;
  // The headlights; the "l" key switches them for the player's vehicle.
  bool headlights = true;
  // How far the doors are open, 0 shut .. 1 open; they move at `doorSpeed` per second.
  float doorOpen = 0;
  float doorSpeed = 1.4f;
  // Steering wheel turns per degree of road wheel.
  float steeringRatio = 14;
  float speedDialMaxKmh = 120;
  // The vehicle whose lamps and brakes this one follows (a trailer's tractor).
  eng::Handle<eng::GameObject> follow;

  void onCreate() override;
  void onUpdate() override;
  void onLateUpdate() override;

  void openDoors() { doorsWanted_ = true; }
  void closeDoors() { doorsWanted_ = false; }
  bool doorsWanted() const { return doorsWanted_; }

  // The road wheel's rotation from its state: steer about the up axis, then spin about the axle.
  static eng::Quat wheelRotation(float steerDegrees, float spinDegrees);

 private:
  void findParts();
  void setLamp(const eng::Handle<eng::Renderer>& lamp, const char* material, bool on);
  CarController* car() const;

  bool found_ = false;
  bool doorsWanted_ = false;
  using Obj = eng::Handle<eng::GameObject>;
  std::vector<Obj> wheels_, doors_, gearLamps_;
  std::vector<eng::Vec3> doorClosed_;
  Obj steering_, speedNeedle_, revNeedle_;
  eng::Quat steeringRest_, speedRest_, revRest_;
  eng::Handle<eng::Renderer> head_, brake_, reverse_, left_, right_;
};

}  // namespace vehicle
