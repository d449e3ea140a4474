// The player's bus or truck: a rigid body on raycast wheels, driven through an engine and an
// automatic gearbox (vehicle/drivetrain.h).
//
// The vehicle object carries an eng::RigidBody and its solid colliders; put the chassis box high
// in the object (a raised collider centre) and the object's origin low, since the origin is the
// body's centre of mass. Each fixed step, before the simulation advances, every wheel casts a ray
// down from its mount; a wheel that touches solid ground (triggers and the vehicle's own colliders
// are ignored) pushes the body up with a damped spring, drives or brakes along its heading and
// grips sideways, within a friction circle scaled by its load. Side grip acts near the height of
// the centre of mass (`rollInfluence`), and an anti-roll bar per axle moves load from the side
// that compresses less to the side that compresses more, so tall buses lean instead of rolling
// over.
//
// Wheels: one pair per entry of `axles` (the axle's distance ahead of the origin, front axle
// first), so two entries make four wheels and three make six. The first `steeredAxles` axles steer
// (the inner wheel more than the outer, about the rear axles' middle), the axles from
// `firstDrivenAxle` on drive; the handbrake locks the axles behind the steered ones. The steering
// limit narrows from `maxSteerAngle` at rest to `highSpeedSteerAngle` at `steerNarrowingSpeedKmh`.
//
// Slowing down: with the throttle released the engine brakes through the gearbox, the tyres roll
// against `rollingResistance` (a share of the weight) and the air drags (`airDrag` times the speed
// squared), so a vehicle coasts to a stop; below a walking pace with no throttle it is held still.
//
// Controls: throttle -1..1, steering -1 (left) .. 1 (right), brake 0..1, handbrake on or off.
// Going forward a negative throttle is the brake pedal; held for `reverseHoldSeconds` at a
// standstill it selects reverse, and then it drives backwards while a positive throttle brakes
// (and at a standstill selects forward again). The brake (0..1) only ever brakes. Unless the
// control type is custom, the controlled vehicle reads the engine's vehicle inputs every step, and
// the indicator keys ("q" left, "e" right, "x" hazard lights, each a toggle) and the horn ("b",
// held) every frame; the setters feed it too. A kinematic body (frozen by a level object) ignores
// its controls. The vehicle's name is its object's name.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "packages/vehicle/drivetrain.h"

namespace eng {
class RigidBody;
}

namespace vehicle {

enum class Indicator { Off = 0, Left = 1, Right = 2, Hazard = 3 };

// What a wheel is doing, for the drawing (wheels that turn and steer, suspension travel) and
// for the sound (tyre squeal). In the vehicle object's frame.
struct WheelState {
  eng::Vec3 hub;           // the wheel's centre, moving up and down with the suspension
  float spinDegrees = 0;   // rolled so far, about the axle, 0..360; forward rolling adds
  float steerDegrees = 0;  // about the up axis, positive to the right
  float radPerSec = 0;     // turning speed, positive rolling forward
  bool grounded = false;
  bool locked = false;  // held by the handbrake
  float slip = 0;       // m/s the tyre slides over the ground (0 while it grips)
};

class CarController : public eng::Component {
 public:
  // The fleet model (vehicle/presets.h) whose settings and mass the vehicle takes when it is
  // created; empty keeps the fields as authored.
  std::string model;

  // ---- wheels ----
  std::vector<float> axles{3.5f, -2.4f};  // metres ahead of the origin, front first
  float halfTrack = 1.05f;                // metres from the centre line to each wheel
  float mountHeight = 0.3f;               // the suspension's top above the origin, in metres
  float wheelRadius = 0.5f;
  float suspensionTravel = 0.45f;    // metres from the mount to the wheel centre at full droop
  float suspensionFrequency = 1.6f;  // Hz of the sprung body on its springs
  float dampingRatio = 0.55f;
  float antiRoll = 120000;  // N per metre of difference in compression across an axle
  int steeredAxles = 1;
  int firstDrivenAxle = 1;

  // ---- drive ----
  DrivetrainSpec drivetrain;
  float maxBrakeForce = 50000;  // N, shared among the wheels on the ground
  float maxSpeedKmh = 85;       // the speed limiter takes the throttle away above it
  float maxReverseSpeedKmh = 15;
  float reverseHoldSeconds = 0.5f;  // the brake held at a standstill before reverse is chosen
  float gripCoefficient = 1.1f;     // tyre friction: horizontal force per unit of load
  float lockedGrip = 0.75f;         // a sliding (locked) tyre's share of that
  float sideGrip = 0.8f;            // share of the sideways slip cancelled per step (0..1)
  float rollInfluence = 0.1f;       // 0: side forces at the centre of mass, 1: at the contact
  float rollingResistance = 0.01f;  // of the weight, for the whole vehicle
  float airDrag = 3.5f;             // N per (m/s)^2

  // ---- steering ----
  float maxSteerAngle = 45;       // degrees at rest
  float highSpeedSteerAngle = 8;  // degrees at steerNarrowingSpeedKmh and above
  float steerNarrowingSpeedKmh = 90;
  float steerRate = 90;  // degrees per second the wheels turn

  // Reads the engine's vehicle inputs (the player's vehicle); false for vehicles driven by code.
  bool controllable = true;
  // Held still at a standstill with no throttle; false for a trailer, which the tractor pulls.
  bool holdAtStandstill = true;

  // ---- readings, updated every step ----
  float currentSpeedKmh = 0;  // along the heading; negative when reversing
  float steerAngle = 0;       // degrees, positive to the right (the mean of the steered wheels)
  int wheelsOnGround = 0;
  float engineRpm = 0;
  int gear = 1;  // -1 reverse, 1.. forward
  bool brakeLights = false;
  bool reverseLights = false;
  bool horn = false;
  // Knocks: every touch of another collider at 1 m/s or more along the contact normal counts,
  // with that speed (for crash sounds).
  int impacts = 0;
  float lastImpactSpeed = 0;  // m/s

  // ---- controls ----
  void setThrottle(float v);
  void setSteering(float v);
  void setBrake(float v);
  void setHandbrake(bool on) { handbrake_ = on; }
  void setIndicator(Indicator i) { indicator_ = i; }
  // The scene-facing form: 0 off, 1 left, 2 right, 3 hazard; other values switch them off.
  void setIndicatorIndex(int i);
  void setHorn(bool on) { horn = on; }
  float throttle() const { return throttle_; }
  float steering() const { return steering_; }
  float brake() const { return brake_; }
  bool handbrake() const { return handbrake_; }
  Indicator indicator() const { return indicator_; }
  // Whether the indicator lamps are lit now: they flash at 1.5 Hz in game time.
  bool indicatorLit() const;

  // The vehicle's name: its object's name.
  const std::string& vehicleName() const { return gameObject().name(); }
  int wheelCount() const { return static_cast<int>(axles.size()) * 2; }
  // One per wheel: left then right of each axle, front axle first. Empty until the first step.
  const std::vector<WheelState>& wheels() const { return wheels_; }
  const Drivetrain& engine() const { return drive_; }
  // The steering limit at a speed, in degrees.
  float steerLimit(float speedKmh) const;
  // Forward speed in km/h from the body right now.
  float speedKmh() const;

  void onCreate() override;
  void onEnable() override;
  void onUpdate() override;
  void onCollisionEnter(const eng::Collision& collision) override;

  // One fixed step of `seconds` (the package's pre-step hook calls it).
  void fixedStep(double seconds);

 private:
  eng::RigidBody* body() const;
  void readInputs();
  void choosePedals(float forwardSpeed, float dt, float& accelerator, float& braking);
  void spinWheels(float dt);
  float throttle_ = 0, steering_ = 0, brake_ = 0;
  bool handbrake_ = false;
  Indicator indicator_ = Indicator::Off;
  float standstillBrake_ = 0;  // seconds the brake has been held at a standstill
  Drivetrain drive_;
  std::vector<float> compression_;  // metres, per wheel
  std::vector<WheelState> wheels_;
};

}  // namespace vehicle
