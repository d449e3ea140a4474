#include "packages/vehicle/drivetrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace vehicle {

namespace {

constexpr float kRadPerSecToRpm = 60.0f / (2.0f * eng::kPi);
// The governor takes the torque away over this many RPM below the governed speed.
constexpr float kGovernorBand = 100;
// The torque converter stops multiplying at this ratio of turbine to engine speed.
constexpr float kCouplingPoint = 0.85f;
// A downshift never lands above this share of the shift-up speed, so the box does not hunt.
constexpr float kDownshiftMargin = 0.9f;

float ratioOf(const DrivetrainSpec& spec, int gear) {
  if (gear < 0) return spec.reverseRatio;
  if (spec.gearRatios.empty()) return 1;
  const size_t i =
      static_cast<size_t>(std::clamp(gear, 1, static_cast<int>(spec.gearRatios.size())));
  return spec.gearRatios[i - 1];
}

}  // namespace

float curveTorque(const DrivetrainSpec& spec, float rpm) {
  const auto& x = spec.torqueRpm;
  const auto& y = spec.torqueNm;
  const size_t n = std::min(x.size(), y.size());
  if (n == 0) return 0;
  if (rpm <= x[0]) return y[0];
  for (size_t i = 1; i < n; ++i)
    if (rpm <= x[i]) {
      const float span = x[i] - x[i - 1];
      const float t = span > 0 ? (rpm - x[i - 1]) / span : 1;
      return eng::lerpf(y[i - 1], y[i], t);
    }
  return y[n - 1];
}

float Drivetrain::wheelRpm(const DrivetrainSpec& spec, int gear, float wheelRadPerSec) {
  return std::fabs(wheelRadPerSec) * ratioOf(spec, gear) * spec.finalDrive * kRadPerSecToRpm;
}

void Drivetrain::setReverse(bool reverse) {
  if (reverse == this->reverse()) return;
  gear_ = pendingGear_ = reverse ? -1 : 1;
  shiftLeft_ = 0;
  ++gearChanges_;
}

float Drivetrain::step(const DrivetrainSpec& spec, float dt, float wheelRadPerSec, float throttle) {
  const int top = std::max(1, static_cast<int>(spec.gearRatios.size()));
  if (gear_ > top) gear_ = pendingGear_ = top;
  if (shiftLeft_ > 0) {
    shiftLeft_ -= dt;
    if (shiftLeft_ <= 0) {
      shiftLeft_ = 0;
      gear_ = pendingGear_;
    }
  }
  // The automatic box, forward gears only.
  if (gear_ > 0 && shiftLeft_ <= 0) {
    const float now = wheelRpm(spec, gear_, wheelRadPerSec);
    int next = gear_;
    if (now > spec.shiftUpRpm && gear_ < top)
      next = gear_ + 1;
    else if (gear_ > 1 && now < spec.shiftDownRpm &&
             wheelRpm(spec, gear_ - 1, wheelRadPerSec) < spec.shiftUpRpm * kDownshiftMargin)
      next = gear_ - 1;
    if (next != gear_) {
      ++gearChanges_;
      pendingGear_ = next;
      if (spec.shiftSeconds > 0)
        shiftLeft_ = spec.shiftSeconds;
      else
        gear_ = next;
    }
  }

  const float thr = eng::clamp01(throttle);
  load_ = 0;
  if (shiftLeft_ > 0) {
    // Between gears: the engine falls towards the speed of the gear to come, nothing is passed on.
    rpm_ = std::max(spec.idleRpm, wheelRpm(spec, pendingGear_, wheelRadPerSec));
    return 0;
  }
  const float coupled = wheelRpm(spec, gear_, wheelRadPerSec);
  const float gearing = ratioOf(spec, gear_) * spec.finalDrive * spec.efficiency;
  if (thr > 0) {
    rpm_ = std::max(coupled, spec.idleRpm + thr * (spec.launchRpm - spec.idleRpm));
    const float governor = eng::clamp01((spec.maxRpm - rpm_) / kGovernorBand);
    load_ = governor > 0 ? thr : 0;
    const float slip = eng::clamp01(coupled / (rpm_ * kCouplingPoint));
    const float converter = eng::lerpf(std::max(1.0f, spec.converterStallRatio), 1, slip);
    const float torque = thr * curveTorque(spec, rpm_) * governor * converter * gearing;
    return gear_ < 0 ? -torque : torque;
  }
  // Throttle closed: the engine drags the wheels, against their motion, while they turn it
  // faster than idle.
  rpm_ = std::max(coupled, spec.idleRpm);
  const float span = std::max(1.0f, spec.maxRpm - spec.idleRpm);
  const float drag = spec.engineBrakeNm * std::clamp((coupled - spec.idleRpm) / span, 0.0f, 1.5f);
  return -std::copysign(drag * gearing, wheelRadPerSec);
}

}  // namespace vehicle
