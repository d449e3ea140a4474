// Physics step cost: one moving body among many static trigger volumes and boxes, and the cost of
// triggers that overlap nothing (it should follow what overlaps, not what exists).
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {

struct Scene {
  eng::World world;
  eng::PhysicsWorld physics{world};
  eng::RigidBody* mover = nullptr;

  // Static boxes and triggers on a grid of 4 m cells, well apart; one body sliding over the ground.
  Scene(int triggers, int boxes, bool withMover = true) {
    auto& g = world.createObject("Ground");
    g.setPosition({0, -0.5f, 0});
    g.addComponent<eng::BoxCollider>().size = {2000, 1, 2000};
    int cell = 0;
    auto place = [&](const char* name, bool trigger) {
      auto& o = world.createObject(name);
      o.setPosition(
          {static_cast<float>(cell % 50) * 4 - 100, 1.5f, static_cast<float>(cell / 50) * 4 + 8});
      ++cell;
      auto& c = o.addComponent<eng::BoxCollider>();
      c.size = {2, 2, 2};
      c.isTrigger = trigger;
    };
    for (int i = 0; i < triggers; ++i) place("Trigger", true);
    for (int i = 0; i < boxes; ++i) place("Box", false);
    if (withMover) {
      auto& m = world.createObject("Mover");
      m.setPosition({-100, 0.5f, 0});
      m.addComponent<eng::BoxCollider>();
      mover = &m.addComponent<eng::RigidBody>();
      mover->useGravity = false;
    }
    physics.step(eng::Time::kFixedStep);  // everything joins
  }
};

// One moving body crossing the field: inside a trigger part of the time.
void BM_StepMovingBodyAmongStatics(benchmark::State& state) {
  Scene s(500, 2000);
  auto& o = s.mover->gameObject();
  o.setPosition({-100, 1.5f, 8});  // in the first row of triggers
  s.physics.step(eng::Time::kFixedStep);
  s.mover->setVelocity({5, 0, 0});
  int n = 0;
  double overlapping = 0;
  for (auto _ : state) {
    s.physics.step(eng::Time::kFixedStep);
    overlapping += static_cast<double>(s.physics.triggerOverlapCount());
    if (++n == 1000) {  // back to the start of the row, so it keeps crossing triggers
      state.PauseTiming();
      o.setPosition({-100, 1.5f, 8});
      s.mover->setVelocity({5, 0, 0});
      s.physics.step(eng::Time::kFixedStep);
      n = 0;
      state.ResumeTiming();
    }
  }
  // The share of steps in which the body was inside a trigger.
  state.counters["inTrigger"] = overlapping / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StepMovingBodyAmongStatics)->Unit(benchmark::kMicrosecond);

// Triggers that overlap nothing, with one body moving far from them.
void BM_StepIdleTriggers(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)), 0);
  s.mover->setVelocity({1, 0, 0});
  for (auto _ : state) s.physics.step(eng::Time::kFixedStep);
}
BENCHMARK(BM_StepIdleTriggers)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
