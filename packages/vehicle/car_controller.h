// The player's bus or truck: a rigid body on raycast wheels.
//
// The vehicle object carries an eng::RigidBody and its solid colliders; put the chassis box high
// in the object (a raised collider centre) and the object's origin low, since the origin is the
// body's centre of mass. Each fixed step, before the simulation advances, every wheel casts a ray
// down from its mount; a wheel that touches solid ground (triggers and the vehicle's own colliders
// are ignored) pushes the body up with a damped spring, drives or brakes along its heading and
// grips sideways, within a friction circle scaled by its load. Side grip acts near the height of
// the centre of mass (`rollInfluence`), so tall buses lean instead of rolling over.
//
// Wheels: one pair per entry of `axles` (the axle's distance ahead of the origin, front axle
// first), so two entries make four wheels and three make six. The first `steeredAxles` axles steer,
// the axles from `firstDrivenAxle` on drive. The steering limit narrows from `maxSteerAngle` at
// rest to `highSpeedSteerAngle` at `steerNarrowingSpeedKmh`.
//
// Controls: throttle -1..1 (negative reverses once stopped, brakes while rolling forward), steering
// -1 (left) .. 1 (right), brake 0..1. Unless the control type is custom, the controlled vehicle
// reads the engine's vehicle inputs every step; setThrottle / setSteering / setBrake feed it too.
// A kinematic body (frozen by a level object) ignores its controls. The vehicle's name is its
// object's name.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace eng {
class RigidBody;
}

namespace vehicle {

class CarController : public eng::Component {
 public:
  // ---- wheels ----
  std::vector<float> axles{1.6f, -1.6f};  // metres ahead of the origin, front first
  float halfTrack = 0.9f;                 // metres from the centre line to each wheel
  float mountHeight = 0.3f;               // the suspension's top above the origin, in metres
  float wheelRadius = 0.45f;
  float suspensionTravel = 0.45f;    // metres from the mount to the wheel centre at full droop
  float suspensionFrequency = 1.6f;  // Hz of the sprung body on its springs
  float dampingRatio = 0.55f;
  int steeredAxles = 1;
  int firstDrivenAxle = 1;

  // ---- drive ----
  float maxEngineForce = 9000;  // N at the driven wheels, shared among them
  float maxBrakeForce = 16000;  // N, shared among the wheels on the ground
  float maxSpeedKmh = 100;
  float maxReverseSpeedKmh = 20;
  float gripCoefficient = 1.1f;      // tyre friction: horizontal force per unit of load
  float sideGrip = 0.8f;             // share of the sideways slip cancelled per step (0..1)
  float rollInfluence = 0.1f;        // 0: side forces at the centre of mass, 1: at the contact
  float rollingResistance = 0.015f;  // of the weight, for the whole vehicle
  float airDrag = 0.4f;              // N per (m/s)^2

  // ---- steering ----
  float maxSteerAngle = 35;       // degrees at rest
  float highSpeedSteerAngle = 8;  // degrees at steerNarrowingSpeedKmh and above
  float steerNarrowingSpeedKmh = 90;
  float steerRate = 90;  // degrees per second the wheels turn

  // Reads the engine's vehicle inputs (the player's vehicle); false for vehicles driven by code.
  bool controllable = true;

  // ---- readings, updated every step ----
  float currentSpeedKmh = 0;  // along the heading; negative when reversing
  float steerAngle = 0;       // degrees, positive to the right
  int wheelsOnGround = 0;

  // ---- controls ----
  void setThrottle(float v);
  void setSteering(float v);
  void setBrake(float v);
  float throttle() const { return throttle_; }
  float steering() const { return steering_; }
  float brake() const { return brake_; }

  // The vehicle's name: its object's name.
  const std::string& vehicleName() const { return gameObject().name(); }
  int wheelCount() const { return static_cast<int>(axles.size()) * 2; }
  // The steering limit at a speed, in degrees.
  float steerLimit(float speedKmh) const;
  // Forward speed in km/h from the body right now.
  float speedKmh() const;

  void onEnable() override;

  // One fixed step of `seconds` (the package's pre-step hook calls it).
  void fixedStep(double seconds);

 private:
  eng::RigidBody* body() const;
  float throttle_ = 0, steering_ = 0, brake_ = 0;
  std::vector<float> compression_;  // metres, per wheel
};

}  // namespace vehicle
