// The vehicles' sound, without an audio device: the engine note's pitch and loudness against RPM
// and load, and the cues and one-shots a driven vehicle gives (horn, squeal, gear changes,
// knocks), all under the listener's volume.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "backend/synth.h"
#include "backend/vehicle_sound.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/presets.h"
#include "packages/vehicle/vehicle_look.h"

namespace {

using backend::SoundCue;
using backend::VoiceKind;

constexpr int kRate = 48000;

std::vector<float> renderMono(backend::Synth& synth, double seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * kRate));
  synth.render(out.data(), static_cast<int>(out.size()), 1);
  return out;
}

// The signal's power at `hz` (Goertzel).
double power(const std::vector<float>& s, double hz) {
  const double w = 2 * M_PI * hz / kRate, c = 2 * std::cos(w);
  double a = 0, b = 0;
  for (float x : s) {
    const double n = x + c * a - b;
    b = a;
    a = n;
  }
  return a * a + b * b - c * a * b;
}

// The strongest frequency from 10 to 400 Hz, in 0.25 Hz steps.
double strongest(const std::vector<float>& s) {
  double best = 0, at = 0;
  for (double hz = 10; hz <= 400; hz += 0.25)
    if (double p = power(s, hz); p > best) best = p, at = hz;
  return at;
}

}  // namespace

TEST(VehicleSound, TheEngineNoteIsTheFiringFrequencyOfItsRpm) {
  // A six-cylinder engine fires RPM / 20 times a second.
  struct {
    float rpm, hz;
  } cases[] = {{700, 35}, {1400, 70}, {2300, 115}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.rpm);
    EXPECT_FLOAT_EQ(backend::firingHz(c.rpm, 6), c.hz);
    backend::Synth synth(kRate);
    synth.setCues({SoundCue{1, VoiceKind::Engine, 1, true, c.hz}});
    renderMono(synth, 0.2);  // past the start
    const std::vector<float> s = renderMono(synth, 1.0);
    EXPECT_NEAR(strongest(s), c.hz, 0.5);
  }
}

TEST(VehicleSound, TheNoteGlidesToANewPitchWithinATenthOfASecond) {
  backend::Synth synth(kRate);
  synth.setCues({SoundCue{1, VoiceKind::Engine, 1, true, 40}});
  renderMono(synth, 0.3);
  synth.setCues({SoundCue{1, VoiceKind::Engine, 1, true, 100}});
  renderMono(synth, 0.3);
  EXPECT_NEAR(strongest(renderMono(synth, 1.0)), 100, 0.5);
  EXPECT_EQ(synth.voices(), 1u);  // the same voice, bent
}

TEST(VehicleSound, LoudnessRisesWithRpmAndLoad) {
  const float idle = backend::engineLoudness(700, 700, 2300, 0);
  const float revving = backend::engineLoudness(1800, 700, 2300, 0);
  const float pulling = backend::engineLoudness(1800, 700, 2300, 1);
  EXPECT_GT(idle, 0.2f);
  EXPECT_GT(revving, idle);
  EXPECT_GT(pulling, revving);
  EXPECT_FLOAT_EQ(backend::engineLoudness(2300, 700, 2300, 1), 1);
  EXPECT_FLOAT_EQ(backend::engineLoudness(5000, 700, 2300, 3), 1);
}

namespace {

struct Yard {
  eng::World w;
  eng::PhysicsWorld physics{w};
  eng::AudioListener listener;
  vehicle::CarController* car = nullptr;
  backend::VehicleSounds sounds;

  Yard() {
    w.setService(&listener);
    auto& ground = w.createObject("Ground");
    ground.setActive(false);
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<eng::BoxCollider>().size = {400, 1, 400};
    ground.setActive(true);
    car = &vehicle::buildVehicle(w, "bus1", vehicle::busPreset(), {0, 1, 0});
    car->controllable = false;
    run(2);
  }
  void run(double s) {
    for (int i = 0; i < std::lround(s * 60); ++i) w.tick(1.0 / 60);
  }
  // The frame's one vehicle.
  const backend::VehicleVoices& bus(const backend::VehicleSounds::Frame& f) {
    EXPECT_EQ(f.size(), 1u);
    EXPECT_EQ(f.at(0).vehicle, car);
    return f.at(0);
  }
  const SoundCue* cue(const backend::VehicleSounds::Frame& f, VoiceKind kind) {
    for (const SoundCue& c : bus(f).cues)
      if (c.kind == kind) return &c;
    return nullptr;
  }
  int shots(const backend::VehicleSounds::Frame& f, VoiceKind kind) {
    int n = 0;
    for (const auto& s : bus(f).oneShots) n += s.kind == kind;
    return n;
  }
};

}  // namespace

TEST(VehicleSound, ADrivenVehicleGivesItsEngineHornSquealGearsAndKnocks) {
  Yard y;
  auto f = y.sounds.update(y.w);
  const SoundCue* engine = y.cue(f, VoiceKind::Engine);
  ASSERT_NE(engine, nullptr);
  const auto& d = y.car->drivetrain;
  EXPECT_FLOAT_EQ(engine->pitch, backend::firingHz(d.idleRpm, d.cylinders));
  EXPECT_FLOAT_EQ(engine->gain, backend::engineLoudness(d.idleRpm, d.idleRpm, d.maxRpm, 0));
  EXPECT_TRUE(y.bus(f).oneShots.empty());
  EXPECT_EQ(y.cue(f, VoiceKind::Horn), nullptr);

  // Pulling away: a higher, louder note and a clunk at the first upshift.
  y.car->setThrottle(1);
  EXPECT_NEAR(y.bus(f).position.y, y.car->gameObject().position().y, 1e-4f);
  int clunks = 0;
  for (int i = 0; i < 60 * 8; ++i) {
    y.w.tick(1.0 / 60);
    f = y.sounds.update(y.w);
    clunks += y.shots(f, VoiceKind::Clunk);
  }
  EXPECT_EQ(clunks, y.car->engine().gearChanges());
  EXPECT_GE(clunks, 1);
  EXPECT_NEAR(y.bus(f).velocity.z, y.car->currentSpeedKmh / 3.6f, 0.5f);  // for Doppler
  engine = y.cue(f, VoiceKind::Engine);
  EXPECT_GT(engine->pitch, backend::firingHz(d.idleRpm, d.cylinders) * 1.5f);
  EXPECT_GT(engine->gain, 0.6f);

  y.car->setHorn(true);
  EXPECT_NE(y.cue(y.sounds.update(y.w), VoiceKind::Horn), nullptr);
  y.car->setHorn(false);

  // Handbrake at speed: the rear tyres slide and squeal.
  y.car->setThrottle(0);
  y.car->setHandbrake(true);
  y.run(0.2);
  EXPECT_NE(y.cue(y.sounds.update(y.w), VoiceKind::Squeal), nullptr);

  // A knock is one crash, louder the harder it was.
  y.car->impacts += 1;
  y.car->lastImpactSpeed = 4;
  f = y.sounds.update(y.w);
  ASSERT_EQ(y.shots(f, VoiceKind::Crash), 1);
  for (const auto& s : y.bus(f).oneShots)
    if (s.kind == VoiceKind::Crash) {
      EXPECT_FLOAT_EQ(s.gain, 0.5f);
    }
  EXPECT_EQ(y.shots(y.sounds.update(y.w), VoiceKind::Crash), 0);
}

TEST(VehicleSound, IndicatorsTickDoorsAndReleasedBrakesHiss) {
  Yard y;
  y.sounds.update(y.w);
  // The indicator ticks each time its lamps go on and each time they go off: 1.5 Hz for 2 s.
  y.car->setIndicator(vehicle::Indicator::Left);
  int ticks = 0;
  for (int i = 0; i < 120; ++i) {
    y.w.tick(1.0 / 60);
    ticks += y.shots(y.sounds.update(y.w), VoiceKind::Click);
  }
  EXPECT_GE(ticks, 5);
  EXPECT_LE(ticks, 7);
  y.car->setIndicator(vehicle::Indicator::Off);
  y.sounds.update(y.w);
  y.run(1);
  EXPECT_EQ(y.shots(y.sounds.update(y.w), VoiceKind::Click), 0);

  // The doors hiss as they open and as they shut, once each.
  auto& look = y.car->gameObject().addComponent<vehicle::VehicleLook>();
  y.sounds.update(y.w);
  look.openDoors();
  EXPECT_EQ(y.shots(y.sounds.update(y.w), VoiceKind::Hiss), 1);
  EXPECT_EQ(y.shots(y.sounds.update(y.w), VoiceKind::Hiss), 0);
  look.closeDoors();
  EXPECT_EQ(y.shots(y.sounds.update(y.w), VoiceKind::Hiss), 1);

  // Held at a stop (kinematic) and let go: the air brakes hiss once, at the release.
  auto* body = y.car->gameObject().getComponent<eng::RigidBody>();
  body->setKinematic(true);
  EXPECT_EQ(y.shots(y.sounds.update(y.w), VoiceKind::Hiss), 0);
  body->setKinematic(false);
  EXPECT_EQ(y.shots(y.sounds.update(y.w), VoiceKind::Hiss), 1);
  EXPECT_EQ(y.shots(y.sounds.update(y.w), VoiceKind::Hiss), 0);
}

TEST(VehicleSound, TheSoundSettingSilencesEveryVehicleSound) {
  Yard y;
  y.listener.setVolume(0);
  y.car->setHorn(true);
  y.car->impacts += 1;
  y.car->lastImpactSpeed = 10;
  const auto f = y.sounds.update(y.w);
  ASSERT_FALSE(y.bus(f).cues.empty());
  for (const SoundCue& c : y.bus(f).cues) EXPECT_EQ(c.gain, 0) << static_cast<int>(c.kind);
  EXPECT_TRUE(y.bus(f).oneShots.empty());
  // A vehicle switched off is not heard at all.
  y.car->gameObject().setActive(false);
  EXPECT_TRUE(y.sounds.update(y.w).empty());
}

TEST(VehicleSound, AKnockIsCountedFromTheCollision) {
  Yard y;
  auto& wall = y.w.createObject("wall");
  wall.setActive(false);
  wall.setPosition({0, 2, 30});
  wall.addComponent<eng::BoxCollider>().size = {10, 4, 1};
  wall.setActive(true);
  y.car->setThrottle(1);
  for (int i = 0; i < 60 * 20 && y.car->impacts == 0; ++i) y.w.tick(1.0 / 60);
  EXPECT_GE(y.car->impacts, 1);
  EXPECT_GT(y.car->lastImpactSpeed, 3);
}
