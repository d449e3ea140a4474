// The fleet: the tuning of every vehicle the player can drive, by model name, and a builder that
// puts one together in code (tests, benchmarks, `cityhaul handling`). A scene's vehicle names its
// model in its CarController's `model` field; the controller takes the model's settings (and its
// mass, into the vehicle's RigidBody) when it is created.
//
// Each model carries its handling targets, the figures a designer tuned it for, on a flat test
// ground in simulated time (vehicle/handling.h measures them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "packages/vehicle/drivetrain.h"

namespace vehicle {

// A closed range of a handling figure.
struct Range {
  float lo = 0, hi = 0;
  bool contains(float v) const { return v >= lo && v <= hi; }
};

struct HandlingTargets {
  Range zeroToFifty{0, 1e9f};      // seconds, from rest at full throttle
  Range topSpeed{0, 1e9f};         // km/h at full throttle
  Range fiftyToZero{3, 4.5f};      // seconds at full brake
  Range turningCircle{0, 1e9f};    // metres, wall to wall at full lock
  Range coastFromFifty{150, 400};  // metres rolled with the throttle released
};

struct VehiclePreset {
  float mass = 12000;                   // kg
  eng::Vec3 bodySize{2.55f, 2.9f, 12};  // the chassis box, metres
  float bodyLift = 1.7f;                // the box's centre above the origin (the centre of mass)
  std::vector<float> axles{3.5f, -2.4f};
  float halfTrack = 1.05f;
  float wheelRadius = 0.5f;
  int steeredAxles = 1;
  DrivetrainSpec drivetrain;
  float maxBrakeForce = 42000;  // N
  float maxSpeedKmh = 85;       // the speed limiter
  float maxSteerAngle = 45;     // degrees at rest
  float antiRoll = 120000;      // N per metre of difference in compression across an axle
  float rollingResistance = 0.01f;
  float airDrag = 3.5f;  // N per (m/s)^2
  bool driven = true;    // false: no axle drives and it is not held at a standstill (a trailer)
  // What it carries, as the vehicle screens show it: passenger seats (buses) or litres of load.
  int seats = 0;
  int loadLitres = 0;
  HandlingTargets targets;
};

struct FleetModel {
  std::string name;  // as scenes and `cityhaul handling` name it
  VehiclePreset preset;
};

// Every model, buses first, in the order `cityhaul handling` lists them.
const std::vector<FleetModel>& fleet();
// The cargo rig's two halves, "cargo tractor" and "cargo trailer" (whose origin sits under its
// middle, its kingpin `kingpin` ahead of it), driven only coupled, so not in `fleet()`.
const std::vector<FleetModel>& rigModels();
// Where the trailer's kingpin sits in the trailer's frame, and the tractor's fifth wheel in the
// tractor's.
eng::Vec3 trailerKingpin();
eng::Vec3 tractorFifthWheel();
// The model named `name` (of the fleet or the rig), or nullptr.
const VehiclePreset* findModel(std::string_view name);

// The city bus.
VehiclePreset busPreset();
// A loaded oil tanker.
VehiclePreset truckPreset();

class CarController;

// Sets a controller's wheels, drive, steering and resistances from `preset`, and its body's mass.
void applyPreset(CarController& car, const VehiclePreset& preset);

// A vehicle object named `name` (its vehicle name) with a rigid body, its chassis collider and a
// car controller set up from `preset`, under `parent` (or a root), at `position`.
CarController& buildVehicle(eng::World& world, const std::string& name, const VehiclePreset& preset,
                            eng::Vec3 position = {}, eng::GameObject* parent = nullptr);

}  // namespace vehicle
