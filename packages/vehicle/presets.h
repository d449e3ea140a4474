// Tuned settings for the player's vehicles, and a builder that puts one together in code (tests,
// benchmarks, the headless demo). Scenes author the same fields on their vehicle objects.
//
// Tuning targets at 60 frames per second on flat ground: 0 to 50 km/h in about 5 s, a stop from
// 50 km/h in about 2.5 s, a 90 degree street corner at 20 km/h without lifting a wheel.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace vehicle {

struct VehiclePreset {
  float mass = 9000;                   // kg
  eng::Vec3 bodySize{2.5f, 2.6f, 11};  // the chassis box, metres
  float bodyLift = 1.6f;               // the box's centre above the origin (the centre of mass)
  std::vector<float> axles{3.8f, -2.2f, -3.4f};
  float halfTrack = 1.05f;
  float wheelRadius = 0.5f;
  float maxEngineForce = 30000;
  float maxBrakeForce = 60000;
  float maxSpeedKmh = 90;
};

// A six-wheeled city bus.
VehiclePreset busPreset();
// A four-wheeled loaded truck (tractor with its load on).
VehiclePreset truckPreset();

class CarController;

// A vehicle object named `name` (its vehicle name) with a rigid body, its chassis collider and a
// car controller set up from `preset`, under `parent` (or a root), at `position`.
CarController& buildVehicle(eng::World& world, const std::string& name, const VehiclePreset& preset,
                            eng::Vec3 position = {}, eng::GameObject* parent = nullptr);

}  // namespace vehicle
