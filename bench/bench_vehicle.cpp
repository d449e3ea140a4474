// The physics step of a driving level: the player's city bus under throttle and steering,
// 20 traffic bodies, and a level's static colliders (street blocks, kerbs) and trigger volumes
// (stops, bays, fail zones). The frame budget at 60 frames per second is 16.6 ms; a frame runs at
// most one or two 0.02 s steps, so a step must stay well below it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/presets.h"
#if CITYHAUL_HAS_WINDOW
#include "backend/synth.h"
#endif

namespace {

constexpr double kFrame = 1.0 / 60;

eng::GameObject& box(eng::World& w, const std::string& name, eng::Vec3 at, eng::Vec3 size,
                     bool trigger = false, float mass = 0) {
  auto& o = w.createObject(name);
  o.setActive(false);
  o.setPosition(at);
  if (mass > 0) o.addComponent<eng::RigidBody>().mass = mass;
  auto& b = o.addComponent<eng::BoxCollider>();
  b.size = size;
  b.isTrigger = trigger;
  o.setActive(true);
  return o;
}

struct Level {
  eng::World w;
  eng::PhysicsWorld physics{w};
  vehicle::CarController* bus = nullptr;
  std::vector<eng::GameObject*> traffic;
  int statics = 0, triggers = 0;

  // With `rig`, the player drives the cargo rig: the tractor with the trailer on its kingpin.
  explicit Level(bool rig = false) {
    box(w, "ground", {0, -0.5f, 0}, {2000, 1, 2000});
    ++statics;
    // A 12 x 12 grid of street blocks with kerbs, away from the bus's circle.
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) {
        eng::Vec3 c{-330.0f + 60 * i, 0, -330.0f + 60 * j};
        if (std::fabs(c.x) < 70 && std::fabs(c.z) < 70) continue;
        box(w, "block", c + eng::Vec3{0, 10, 0}, {40, 20, 40});
        box(w, "kerb", c + eng::Vec3{0, 0.1f, 21}, {42, 0.2f, 1});
        statics += 2;
      }
    // Stops, bays and fail zones.
    for (int i = 0; i < 40; ++i) {
      float a = static_cast<float>(i) * 0.157f;
      box(w, "zone", {std::cos(a) * 30, 2, std::sin(a) * 30}, {6, 4, 6}, true);
      ++triggers;
    }
    if (rig) {
      bus = &vehicle::buildVehicle(w, "Cargo rig", *vehicle::findModel("cargo tractor"), {0, 1, 0});
      const eng::Vec3 at =
          vehicle::tractorFifthWheel() - vehicle::trailerKingpin() + eng::Vec3{0, 1, 0};
      auto& trailer = vehicle::buildVehicle(w, "Trailer", *vehicle::findModel("cargo trailer"), at);
      trailer.controllable = false;
      auto& joint = trailer.gameObject().addComponent<eng::Joint>();
      joint.anchor = vehicle::trailerKingpin();
      joint.connect(*bus->gameObject().getComponent<eng::RigidBody>(),
                    vehicle::tractorFifthWheel());
    } else {
      bus = &vehicle::buildVehicle(w, "bus1", vehicle::busPreset(), {0, 1, 0});
    }
    for (int i = 0; i < 20; ++i) {
      auto& car = box(w, "car1", {-300.0f + 30 * i, 1, 300}, {1.8f, 1.5f, 4.2f}, false, 1200);
      car.getComponent<eng::RigidBody>()->setKinematic(true);
      traffic.push_back(&car);
    }
    for (int i = 0; i < 120; ++i) w.tick(kFrame);  // settle
    bus->setThrottle(0.6f);
    bus->setSteering(0.4f);
  }
  // Traffic moves along its street, as a path follower would place it.
  void moveTraffic() {
    const float t = static_cast<float>(w.time().time());
    for (size_t i = 0; i < traffic.size(); ++i)
      traffic[i]->setPosition(
          {-300.0f + 30 * static_cast<float>(i) + std::fmod(t * 8, 30.0f), 1, 300});
  }
};

void BM_DrivingStep(benchmark::State& state) {
  Level l;
  for (auto _ : state) {
    l.moveTraffic();
    l.physics.step(eng::Time::kFixedStep);
  }
  state.counters["statics"] = l.statics;
  state.counters["triggers"] = l.triggers;
  state.counters["bodies"] = static_cast<double>(l.physics.bodyCount());
  state.counters["budget_us"] = 16600;
  // Per cent of the frame budget one iteration takes (printed with the library's "s" suffix).
  state.counters["budget_share_pct"] = benchmark::Counter(
      0.0166 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrivingStep)->Unit(benchmark::kMicrosecond);

// The same with the cargo rig: two vehicles' wheels and the joint between them.
void BM_RigWithTrailerStep(benchmark::State& state) {
  Level l(true);
  for (auto _ : state) {
    l.moveTraffic();
    l.physics.step(eng::Time::kFixedStep);
  }
  state.counters["bodies"] = static_cast<double>(l.physics.bodyCount());
  state.counters["target_us"] = 50;
}
BENCHMARK(BM_RigWithTrailerStep)->Unit(benchmark::kMicrosecond);

void BM_DrivingFrame(benchmark::State& state) {
  Level l;
  for (auto _ : state) {
    l.moveTraffic();
    l.w.tick(kFrame);
  }
  state.counters["budget_us"] = 16600;
  // Per cent of the frame budget one iteration takes (printed with the library's "s" suffix).
  state.counters["budget_share_pct"] = benchmark::Counter(
      0.0166 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond);

#if CITYHAUL_HAS_WINDOW
// The sound of a busy street: 32 engine notes at different pitches, mixed a block at a time as
// the windowed player streams them. Target: under 5% of one core (a 1024-frame block lasts
// 21.3 ms at 48 kHz).
void BM_MixThirtyTwoEngineVoices(benchmark::State& state) {
  constexpr int kRate = 48000, kBlock = 1024;
  backend::Synth synth(kRate);
  std::vector<backend::SoundCue> cues;
  for (uint64_t k = 1; k <= 32; ++k)
    cues.push_back(backend::SoundCue{k, backend::VoiceKind::Engine, 0.03f, true,
                                     35.0f + 2.5f * static_cast<float>(k)});
  synth.setCues(cues);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    synth.render(out.data(), kBlock, 1);
    benchmark::DoNotOptimize(out.data());
  }
  // Per cent of one core: the block's render time over the block's length.
  state.counters["core_pct"] = benchmark::Counter(
      static_cast<double>(kBlock) / kRate / 100.0,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixThirtyTwoEngineVoices)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
