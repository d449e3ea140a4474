// A vehicle's engine and automatic gearbox, apart from the physics: given the driven wheels'
// turning speed and the accelerator, it says how much torque reaches those wheels, and keeps the
// engine's RPM and the gear.
//
// The engine: a torque curve (N·m at RPM points, straight lines between them), an idle speed and
// a governed top speed past which the torque fades to nothing over the last 100 RPM. A closed
// throttle drags the engine (engine braking) with a torque that grows from nothing at idle to
// `engineBrakeNm` at the governed speed. A torque converter lets the engine run up to
// `launchRpm` (at full throttle) while the wheels turn slower, so the vehicle pulls away from
// rest, and multiplies the torque while it slips (by `converterStallRatio` with the wheels
// standing, falling to none once they turn at 85% of the engine's speed); with the throttle closed
// it opens below idle, so a coasting vehicle rolls to a stop without stalling and does not creep.
//
// The gearbox: forward gears 1..N, and reverse. In a forward gear it shifts up above
// `shiftUpRpm` and down below `shiftDownRpm` (never into a gear that would run above the shift-up
// speed); a shift takes `shiftSeconds`, with no torque through the box meanwhile. Forward or
// reverse is chosen by the driver (CarController: hold the brake at a standstill to reverse).
#pragma once

#include <vector>

#include "engine/core/registry.h"

namespace vehicle {

struct DrivetrainSpec {
  std::vector<float> torqueRpm{800, 1200, 1600, 2000, 2300};  // curve points, rising
  std::vector<float> torqueNm{600, 800, 800, 700, 560};       // engine torque at each point
  float idleRpm = 700;
  float maxRpm = 2300;  // governed
  float launchRpm = 1400;
  float converterStallRatio = 1.8f;
  float engineBrakeNm = 350;
  std::vector<float> gearRatios{3.4f, 1.9f, 1.4f, 1.0f, 0.75f};
  float reverseRatio = 4.0f;
  float finalDrive = 5.0f;
  float efficiency = 0.85f;  // share of the engine's torque that reaches the wheels
  float shiftUpRpm = 1900;
  float shiftDownRpm = 1000;
  float shiftSeconds = 0.4f;
  int cylinders = 6;  // for the engine's note: it fires RPM / 60 * cylinders / 2 times a second
};

// Engine torque in N·m at `rpm` at full throttle, before the governor.
float curveTorque(const DrivetrainSpec& spec, float rpm);

class Drivetrain {
 public:
  // One step: `wheelRadPerSec` is the driven wheels' turning speed (positive rolling forward),
  // `throttle` the accelerator 0..1. Returns the torque at the driven wheels in N·m, in total,
  // positive driving forward (negative: engine braking going forward, or driving in reverse).
  float step(const DrivetrainSpec& spec, float dt, float wheelRadPerSec, float throttle);

  // Forward gears or reverse; changing it selects first gear or reverse at once.
  void setReverse(bool reverse);
  bool reverse() const { return gear_ < 0; }
  // -1 reverse, 1..N forward.
  int gear() const { return gear_; }
  float rpm() const { return rpm_; }
  // Engine load 0..1: the share of the torque available at this RPM that the engine gives.
  float load() const { return load_; }
  bool shifting() const { return shiftLeft_ > 0; }
  // Counts every gear change (shifts and the forward/reverse choice), for sounds and gauges.
  int gearChanges() const { return gearChanges_; }
  // Engine RPM the wheels ask for in gear `gear` at `wheelRadPerSec`.
  static float wheelRpm(const DrivetrainSpec& spec, int gear, float wheelRadPerSec);

 private:
  int gear_ = 1;
  int pendingGear_ = 1;
  float shiftLeft_ = 0;
  float rpm_ = 0;
  float load_ = 0;
  int gearChanges_ = 0;
};

}  // namespace vehicle

template <>
struct eng::StructTraits<vehicle::DrivetrainSpec> {
  static const char* name() { return "Drivetrain"; }
  static void describe(StructBuilder<vehicle::DrivetrainSpec>& b) {
    using D = vehicle::DrivetrainSpec;
    b.field("torqueRpm", &D::torqueRpm)
        .field("torqueNm", &D::torqueNm)
        .field("idleRpm", &D::idleRpm)
        .field("maxRpm", &D::maxRpm)
        .field("launchRpm", &D::launchRpm)
        .field("converterStallRatio", &D::converterStallRatio)
        .field("engineBrakeNm", &D::engineBrakeNm)
        .field("gearRatios", &D::gearRatios)
        .field("reverseRatio", &D::reverseRatio)
        .field("finalDrive", &D::finalDrive)
        .field("efficiency", &D::efficiency)
        .field("shiftUpRpm", &D::shiftUpRpm)
        .field("shiftDownRpm", &D::shiftDownRpm)
        .field("shiftSeconds", &D::shiftSeconds)
        .field("cylinders", &D::cylinders);
  }
};
