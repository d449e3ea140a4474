#include "packages/vehicle/presets.h"

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/car_controller.h"

namespace vehicle {

namespace {

// A 12 m two-axle city bus: a diesel of about 150 kW through a five-speed automatic, limited to
// 85 km/h.
VehiclePreset cityBus() {
  VehiclePreset p;
  p.mass = 12000;
  p.bodySize = {2.55f, 2.9f, 12};
  p.axles = {3.5f, -2.4f};
  p.drivetrain.torqueRpm = {800, 1100, 1500, 1900, 2300};
  p.drivetrain.torqueNm = {650, 950, 980, 860, 650};
  p.drivetrain.gearRatios = {3.2f, 2.1f, 1.5f, 1.1f, 0.82f};
  p.drivetrain.finalDrive = 4.3f;
  p.drivetrain.shiftUpRpm = 2100;
  p.drivetrain.engineBrakeNm = 550;
  p.targets.zeroToFifty = {10, 14};
  p.targets.topSpeed = {80, 90};
  p.targets.turningCircle = {20, 24};
  return p;
}

// A 12.5 m three-axle coach (a trailing tag axle), geared for the motorway.
VehiclePreset coach() {
  VehiclePreset p = cityBus();
  p.mass = 14000;
  p.bodySize = {2.55f, 3.3f, 12.5f};
  p.bodyLift = 1.9f;
  p.axles = {3.5f, -2.3f, -3.5f};
  p.drivetrain.torqueNm = {760, 1040, 1100, 980, 780};
  p.drivetrain.gearRatios = {3.2f, 1.9f, 1.35f, 1.0f, 0.78f, 0.64f};
  p.drivetrain.finalDrive = 3.7f;
  p.maxSpeedKmh = 100;
  p.airDrag = 3.0f;
  p.maxBrakeForce = 50000;
  p.drivetrain.engineBrakeNm = 1300;
  p.maxSteerAngle = 50;
  p.targets.zeroToFifty = {9, 14};
  p.targets.topSpeed = {90, 100};
  p.targets.turningCircle = {20, 25};
  return p;
}

// An 11 m double-decker: tall and heavy, so a stiff anti-roll bar.
VehiclePreset doubleDecker() {
  VehiclePreset p = cityBus();
  p.mass = 12500;
  p.bodySize = {2.55f, 4.3f, 11};
  p.bodyLift = 2.4f;
  p.axles = {3.0f, -2.7f};
  p.antiRoll = 200000;
  p.airDrag = 4.2f;
  p.maxSpeedKmh = 75;
  p.targets.zeroToFifty = {10, 15};
  p.targets.topSpeed = {70, 80};
  p.targets.turningCircle = {19, 23};
  return p;
}

// A loaded rigid oil tanker: cab and tank on one chassis, 18 t.
VehiclePreset oilTanker() {
  VehiclePreset p;
  p.mass = 18000;
  p.bodySize = {2.5f, 3.0f, 12};
  p.bodyLift = 1.7f;
  p.axles = {3.6f, -1.6f, -2.9f};
  p.halfTrack = 1.05f;
  p.wheelRadius = 0.55f;
  p.drivetrain.torqueRpm = {800, 1100, 1400, 1800, 2100};
  p.drivetrain.torqueNm = {800, 1100, 1150, 1000, 800};
  p.drivetrain.idleRpm = 650;
  p.drivetrain.maxRpm = 2100;
  p.drivetrain.launchRpm = 1300;
  p.drivetrain.gearRatios = {4.5f, 2.6f, 1.8f, 1.3f, 1.0f, 0.8f};
  p.drivetrain.finalDrive = 4.0f;
  p.drivetrain.shiftUpRpm = 1800;
  p.drivetrain.shiftDownRpm = 950;
  p.drivetrain.engineBrakeNm = 900;
  p.maxBrakeForce = 64000;
  p.maxSpeedKmh = 80;
  p.maxSteerAngle = 42;
  p.airDrag = 4.0f;
  p.targets.zeroToFifty = {14, 20};
  p.targets.topSpeed = {75, 85};
  p.targets.turningCircle = {20, 25};
  return p;
}

// A loaded heavy tanker: more tank on the same chassis, a bigger engine.
VehiclePreset heavyTanker() {
  VehiclePreset p = oilTanker();
  p.mass = 24000;
  p.drivetrain.torqueNm = {1050, 1450, 1500, 1300, 1050};
  p.drivetrain.engineBrakeNm = 1300;
  p.maxBrakeForce = 85000;
  p.targets.zeroToFifty = {14, 20};
  return p;
}

// The depot's small rigid truck, empty: quick for its size, tight on the turn.
VehiclePreset depotTruck() {
  VehiclePreset p;
  p.mass = 7500;
  p.bodySize = {2.4f, 2.8f, 8};
  p.bodyLift = 1.6f;
  p.axles = {2.6f, -2.0f};
  p.halfTrack = 0.95f;
  p.wheelRadius = 0.48f;
  p.drivetrain.torqueRpm = {800, 1200, 1600, 2000, 2500};
  p.drivetrain.torqueNm = {450, 650, 680, 600, 480};
  p.drivetrain.maxRpm = 2500;
  p.drivetrain.shiftUpRpm = 2100;
  p.drivetrain.gearRatios = {3.3f, 2.0f, 1.4f, 1.0f, 0.78f};
  p.drivetrain.finalDrive = 4.1f;
  p.drivetrain.engineBrakeNm = 380;
  p.maxBrakeForce = 26000;
  p.maxSpeedKmh = 90;
  p.airDrag = 3.0f;
  p.antiRoll = 80000;
  p.targets.zeroToFifty = {7, 12};
  p.targets.topSpeed = {85, 90};
  p.targets.turningCircle = {14, 19};
  return p;
}

// The cargo rig's tractor unit: a short two-axle cab with a fifth wheel over its rear axle.
VehiclePreset cargoTractor() {
  VehiclePreset p = depotTruck();
  p.mass = 9000;
  p.bodySize = {2.5f, 3.0f, 6.2f};
  p.bodyLift = 1.7f;
  p.axles = {1.9f, -1.6f};
  p.halfTrack = 1.05f;
  p.wheelRadius = 0.55f;
  p.drivetrain.torqueNm = {1100, 1500, 1600, 1400, 1100};
  p.maxBrakeForce = 60000;
  p.maxSpeedKmh = 80;
  return p;
}

// The box semi-trailer: two axles at its back, its front on the tractor's fifth wheel. Its brakes
// work with the tractor's (the rig shares the brake pedal).
VehiclePreset cargoTrailer() {
  VehiclePreset p;
  p.mass = 8000;
  p.bodySize = {2.55f, 2.9f, 12};
  p.bodyLift = 2.55f;
  p.axles = {-3.4f, -4.7f};
  p.halfTrack = 1.05f;
  p.wheelRadius = 0.5f;
  p.steeredAxles = 0;
  p.driven = false;
  p.maxBrakeForce = 50000;
  p.airDrag = 1.5f;
  return p;
}

}  // namespace

const std::vector<FleetModel>& rigModels() {
  static const std::vector<FleetModel> models = {{"cargo tractor", cargoTractor()},
                                                 {"cargo trailer", cargoTrailer()}};
  return models;
}

eng::Vec3 trailerKingpin() {
  return {0, 1.1f, 4.5f};
}

eng::Vec3 tractorFifthWheel() {
  return {0, 1.1f, -1.2f};
}

const std::vector<FleetModel>& fleet() {
  static const std::vector<FleetModel> models = [] {
    std::vector<FleetModel> m;
    auto carrying = [](VehiclePreset p, int seats, int litres) {
      p.seats = seats;
      p.loadLitres = litres;
      return p;
    };
    m.push_back({"city bus", carrying(cityBus(), 40, 0)});
    m.push_back({"coach", carrying(coach(), 52, 0)});
    m.push_back({"double-decker", carrying(doubleDecker(), 80, 0)});
    m.push_back({"oil tanker", carrying(oilTanker(), 0, 20000)});
    m.push_back({"heavy tanker", carrying(heavyTanker(), 0, 32000)});
    m.push_back({"depot truck", carrying(depotTruck(), 0, 8000)});
    return m;
  }();
  return models;
}

const VehiclePreset* findModel(std::string_view name) {
  for (const FleetModel& m : fleet())
    if (m.name == name) return &m.preset;
  for (const FleetModel& m : rigModels())
    if (m.name == name) return &m.preset;
  return nullptr;
}

VehiclePreset busPreset() {
  return cityBus();
}

VehiclePreset truckPreset() {
  return oilTanker();
}

void applyPreset(CarController& car, const VehiclePreset& preset) {
  car.axles = preset.axles;
  car.halfTrack = preset.halfTrack;
  car.wheelRadius = preset.wheelRadius;
  car.steeredAxles = preset.steeredAxles;
  car.firstDrivenAxle = preset.driven ? preset.steeredAxles : static_cast<int>(preset.axles.size());
  car.holdAtStandstill = preset.driven;
  car.drivetrain = preset.drivetrain;
  car.maxBrakeForce = preset.maxBrakeForce;
  car.maxSpeedKmh = preset.maxSpeedKmh;
  car.maxSteerAngle = preset.maxSteerAngle;
  car.antiRoll = preset.antiRoll;
  car.rollingResistance = preset.rollingResistance;
  car.airDrag = preset.airDrag;
  if (auto* body = car.gameObject().getComponent<eng::RigidBody>()) {
    body->mass = preset.mass;
    eng::detail::bodySettingsChanged(*body);
  }
}

CarController& buildVehicle(eng::World& world, const std::string& name, const VehiclePreset& preset,
                            eng::Vec3 position, eng::GameObject* parent) {
  eng::GameObject& o = world.createObject(name, parent);
  // Put together inactive, so the body and its collider join the physics world as set up here.
  o.setActive(false);
  o.setPosition(position);
  auto& body = o.addComponent<eng::RigidBody>();
  body.angularDrag = 0.1f;
  auto& box = o.addComponent<eng::BoxCollider>();
  box.size = preset.bodySize;
  // Raised chassis: the origin, and with it the centre of mass, stays low.
  box.center = {0, preset.bodyLift, 0};
  auto& car = o.addComponent<CarController>();
  applyPreset(car, preset);
  o.setActive(true);
  return car;
}

}  // namespace vehicle
