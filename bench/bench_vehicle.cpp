// The physics step of a driving level: the player's city bus under throttle and steering,
// 20 traffic bodies, and a level's static colliders (street blocks, kerbs) and trigger volumes
// (stops, bays, fail zones). The frame budget at 60 frames per second is 16.6 ms; a frame runs at
// most one or two 0.02 s steps, so a step must stay well below it. The city step is the same with
// a city's worth of static colliders (10,000) and trigger volumes (500).
#include <benchmark/benchmark.h>

#include <algorithm>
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

  // A grid of `cells` x `cells` street blocks with kerbs (cell size `pitch`), away from the
  // bus's circle; 40 zones along the circle and `extraZones` more at street corners. With `rig`,
  // the player drives the cargo rig: the tractor with the trailer on its kingpin.
  explicit Level(int cells = 12, float pitch = 60, int extraZones = 0, bool rig = false) {
    const float half = static_cast<float>(cells) * pitch / 2;
    box(w, "ground", {0, -0.5f, 0},
        {std::max(2000.0f, 2 * half + 100), 1, std::max(2000.0f, 2 * half + 100)});
    ++statics;
    const float block = pitch * 2 / 3;
    std::vector<eng::Vec3> corners;
    for (int i = 0; i < cells; ++i)
      for (int j = 0; j < cells; ++j) {
        eng::Vec3 c{-half + pitch / 2 + pitch * static_cast<float>(i), 0,
                    -half + pitch / 2 + pitch * static_cast<float>(j)};
        if (std::fabs(c.x) < 70 && std::fabs(c.z) < 70) continue;
        box(w, "block", c + eng::Vec3{0, 10, 0}, {block, 20, block});
        box(w, "kerb", c + eng::Vec3{0, 0.1f, block / 2 + 1}, {block + 2, 0.2f, 1});
        statics += 2;
        corners.push_back(c + eng::Vec3{pitch / 2, 2, pitch / 2});
      }
    // Stops, bays and fail zones.
    for (int i = 0; i < 40; ++i) {
      float a = static_cast<float>(i) * 0.157f;
      box(w, "zone", {std::cos(a) * 30, 2, std::sin(a) * 30}, {6, 4, 6}, true);
      ++triggers;
    }
    for (int i = 0; i < extraZones && !corners.empty(); ++i) {
      box(w, "zone", corners[(static_cast<size_t>(i) * 7919) % corners.size()], {6, 4, 6}, true);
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

// Steps the level with its traffic moving, and counts what it holds.
void stepLevel(benchmark::State& state, Level& l) {
  for (auto _ : state) {
    l.moveTraffic();
    l.physics.step(eng::Time::kFixedStep);
  }
  state.counters["statics"] = l.statics;
  state.counters["triggers"] = l.triggers;
  state.counters["bodies"] = static_cast<double>(l.physics.bodyCount());
}

void BM_DrivingStep(benchmark::State& state) {
  Level l;
  stepLevel(state, l);
  state.counters["budget_us"] = 16600;
  // Per cent of the frame budget one iteration takes (printed with the library's "s" suffix).
  state.counters["budget_share_pct"] = benchmark::Counter(
      0.0166 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrivingStep)->Unit(benchmark::kMicrosecond);

// The same with the cargo rig: two vehicles' wheels and the joint between them.
void BM_RigWithTrailerStep(benchmark::State& state) {
  Level l(12, 60, 0, true);
  for (auto _ : state) {
    l.moveTraffic();
    l.physics.step(eng::Time::kFixedStep);
  }
  state.counters["bodies"] = static_cast<double>(l.physics.bodyCount());
  state.counters["target_us"] = 50;
}
BENCHMARK(BM_RigWithTrailerStep)->Unit(benchmark::kMicrosecond);

// The same step in a city: 71 x 71 blocks with kerbs (10,000 static colliders and the ground),
// 500 trigger volumes, the bus and 20 moving traffic bodies.
void BM_CityStep(benchmark::State& state) {
  Level l(71, 30, 460);
  stepLevel(state, l);
  state.counters["wheelsOnGround"] = l.bus->wheelsOnGround;
}
BENCHMARK(BM_CityStep)->Unit(benchmark::kMicrosecond);

// The bus's own part of a step in the city: six wheel rays and their forces (the physics step
// itself left out: the bus stays where it is, so every call casts the same rays).
void BM_BusWheels(benchmark::State& state) {
  Level l(71, 30, 460);
  for (auto _ : state) l.bus->fixedStep(eng::Time::kFixedStep);
  state.counters["wheelsOnGround"] = l.bus->wheelsOnGround;
}
BENCHMARK(BM_BusWheels)->Unit(benchmark::kMicrosecond);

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
