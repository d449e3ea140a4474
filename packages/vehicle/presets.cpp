#include "packages/vehicle/presets.h"

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/car_controller.h"

namespace vehicle {

VehiclePreset busPreset() {
  return VehiclePreset{};
}

VehiclePreset truckPreset() {
  VehiclePreset p;
  p.mass = 12000;
  p.bodySize = {2.5f, 3.0f, 8};
  p.bodyLift = 1.7f;
  p.axles = {2.8f, -2.6f};
  p.halfTrack = 1.05f;
  p.wheelRadius = 0.55f;
  p.maxEngineForce = 40000;
  p.maxBrakeForce = 80000;
  p.maxSpeedKmh = 80;
  return p;
}

CarController& buildVehicle(eng::World& world, const std::string& name, const VehiclePreset& preset,
                            eng::Vec3 position, eng::GameObject* parent) {
  eng::GameObject& o = world.createObject(name, parent);
  // Put together inactive, so the body and its collider join the physics world as set up here.
  o.setActive(false);
  o.setPosition(position);
  auto& body = o.addComponent<eng::RigidBody>();
  body.mass = preset.mass;
  body.angularDrag = 0.1f;
  auto& box = o.addComponent<eng::BoxCollider>();
  box.size = preset.bodySize;
  // Raised chassis: the origin, and with it the centre of mass, stays low.
  box.center = {0, preset.bodyLift, 0};
  auto& car = o.addComponent<CarController>();
  car.axles = preset.axles;
  car.halfTrack = preset.halfTrack;
  car.wheelRadius = preset.wheelRadius;
  car.maxEngineForce = preset.maxEngineForce;
  car.maxBrakeForce = preset.maxBrakeForce;
  car.maxSpeedKmh = preset.maxSpeedKmh;
  o.setActive(true);
  return car;
}

}  // namespace vehicle
