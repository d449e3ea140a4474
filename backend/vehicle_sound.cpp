/*
 * Reads each active vehicle's controller once per update and produces two kinds of sound: cues,
 * listed again every frame for as long as they last, and one-shots, raised when a value differs
 * from the previous frame. The previous values live in seen_, which each update replaces with the
 * current ones.
 */
#include "backend/vehicle_sound.h"

#include <algorithm>
#include <cstdint>

#include "engine/audio/audio_listener.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/vehicle_look.h"

namespace backend {

namespace {
// A wheel sliding faster than this squeals; at kFullSqueal it is at full loudness.
constexpr float kSquealSlip = 1.0f;  // m/s
constexpr float kFullSqueal = 4.0f;  // m/s
// A knock at this speed is a full-loudness crash.
constexpr float kFullCrash = 8.0f;  // m/s
// Fixed gains for the one-shots; a crash is scaled by its speed instead.
constexpr float kClunkGain = 0.5f;
constexpr float kTickGain = 0.35f;
constexpr float kDoorHissGain = 0.4f;
constexpr float kBrakeHissGain = 0.6f;

// Gives a vehicle's cue the same key in every frame. The cue number goes into the top byte, so it
// has to stay below 256 to keep one car's keys apart.
uint64_t keyOf(const void* controller, uint64_t which) {
  return (reinterpret_cast<uintptr_t>(controller) * 0x9e3779b97f4a7c15ull) ^ (which << 56);
}
}  // namespace

// Each cylinder fires once in two turns, hence the halving: 600 rpm with 6 cylinders is 10 turns a
// second and 30 Hz.
float firingHz(float rpm, int cylinders) {
  return std::max(rpm, 0.0f) / 60.0f * static_cast<float>(std::max(cylinders, 1)) / 2.0f;
}

float engineLoudness(float rpm, float idleRpm, float maxRpm, float load) {
  // At least 1, so equal idle and top speeds do not divide by zero. With idle 600, maximum 2400,
  // rpm 1500 and load 0.5 the result is 0.35 + 0.175 + 0.15 = 0.675.
  const float span = std::max(1.0f, maxRpm - idleRpm);
  const float revs = std::clamp((rpm - idleRpm) / span, 0.0f, 1.0f);
  return std::clamp(0.35f + 0.35f * revs + 0.3f * std::clamp(load, 0.0f, 1.0f), 0.0f, 1.0f);
}

VehicleSounds::Frame VehicleSounds::update(const eng::World& world) {
  Frame f;
  auto* listener = world.service<eng::AudioListener>();
  const float master = listener ? listener->gainFor(false) : 1.0f;
  std::unordered_map<const void*, Seen> now;
  for (const vehicle::CarController* car : world.findAllOfType<vehicle::CarController>()) {
    if (!car->isActiveAndEnabled()) continue;
    const vehicle::DrivetrainSpec& d = car->drivetrain;
    const vehicle::Drivetrain& engine = car->engine();
    const auto* body = car->gameObject().getComponent<eng::RigidBody>();
    const auto* look = car->gameObject().getComponent<vehicle::VehicleLook>();
    const Seen state{engine.gearChanges(), car->impacts, car->indicatorLit(),
                     body && body->isKinematic, look && look->doorsWanted()};
    // A car not seen in the last update is compared with itself, so its existing counts and
    // switches set off no one-shots.
    const Seen was = seen_.count(car) ? seen_.at(car) : state;
    const Seen& is = now[car] = state;

    VehicleVoices& v = f.emplace_back();
    v.vehicle = car;
    v.position = car->gameObject().position();
    if (body) v.velocity = body->velocity();
    // An engine reported below idle speed still sounds its idle note.
    const float rpm = std::max(car->engineRpm, d.idleRpm);
    SoundCue note{keyOf(car, 1), VoiceKind::Engine,
                  master * engineLoudness(rpm, d.idleRpm, d.maxRpm, engine.load()), true,
                  firingHz(rpm, d.cylinders)};
    v.cues.push_back(note);
    if (car->horn) v.cues.push_back(SoundCue{keyOf(car, 2), VoiceKind::Horn, master, true});
    // The worst sliding wheel on the ground sets the squeal, which starts at about a quarter of
    // full loudness: 1 / 4 m/s.
    float slip = 0;
    for (const vehicle::WheelState& w : car->wheels())
      if (w.grounded) slip = std::max(slip, w.slip);
    if (slip > kSquealSlip)
      v.cues.push_back(SoundCue{keyOf(car, 3), VoiceKind::Squeal,
                                master * std::min(1.0f, slip / kFullSqueal), true});
    // The state is already stored in now, so changes made while muted are not played when the
    // volume comes back.
    if (master <= 0) continue;
    if (is.gearChanges != was.gearChanges)
      v.oneShots.push_back(OneShot{VoiceKind::Clunk, master * kClunkGain});
    if (is.indicatorLit != was.indicatorLit)
      v.oneShots.push_back(OneShot{VoiceKind::Click, master * kTickGain});
    if (is.doorsOpen != was.doorsOpen)
      v.oneShots.push_back(OneShot{VoiceKind::Hiss, master * kDoorHissGain});
    // Only letting go hisses; taking hold is silent.
    if (was.held && !is.held)
      v.oneShots.push_back(OneShot{VoiceKind::Hiss, master * kBrakeHissGain});
    // Several knocks between two updates make one crash, at the last one's speed: 2 m/s gives a
    // quarter of full gain.
    if (is.impacts != was.impacts)
      v.oneShots.push_back(
          OneShot{VoiceKind::Crash, master * std::min(1.0f, car->lastImpactSpeed / kFullCrash)});
  }
  // Vehicles that are gone or inactive are absent from now and so forgotten.
  seen_ = std::move(now);
  return f;
}

}  // namespace backend
