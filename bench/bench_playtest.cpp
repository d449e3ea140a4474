// The play-test runner's speed: a script that waits 10 minutes of real time in a scene of 1,000
// updating objects (each moves a little and turns by a fixed step every frame, and every tenth schedules a
// delayed call each second). Goal: under 2 s of wall time. Reported: wall time per script and
// the ratio of simulated real time to wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "app/playtest/runner.h"
#include "engine/core/world.h"

namespace {

class Wanderer : public eng::Component {
 public:
  float phase = 0;
  eng::Quat turn = eng::Quat::euler(0, 0.5f, 0);  // half a degree a frame
  bool caller = false;
  int calls = 0;
  void onUpdate() override {
    float dt = world().time().deltaTime();
    phase += dt;
    gameObject().translate(eng::Vec3(dt * 0.1f, 0, phase > 1 ? -dt : dt));
    gameObject().setLocalRotation(gameObject().localRotation() * turn);
    if (phase > 1) {
      phase -= 1;
      if (caller) invoke("tick", 0.5);
    }
  }
  void tick() { ++calls; }
};

void buildScene(app::playtest::Session& s) {
  eng::World& w = s.world();
  for (int i = 0; i < 1000; ++i) {
    auto& o = w.createObject("Wanderer");
    auto& c = o.addComponent<Wanderer>();
    c.phase = static_cast<float>(i) / 1000.0f;
    c.caller = i % 10 == 0;
  }
}

void BM_TenMinutesOf1000Objects(benchmark::State& state) {
  const std::string script =
      "# ten minutes of play in a scene of 1,000 updating objects\n"
      "wait 300\n"
      "mark\n"
      "wait 300\n"
      "expect no-errors\n";
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    std::ostringstream out;
    app::playtest::RunnerOptions o;
    o.onStart = buildScene;
    app::playtest::Runner runner(o, out);
    auto t0 = std::chrono::steady_clock::now();
    auto r = runner.runText("bench.play", script);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += r.realSeconds;
    if (!r.passed) state.SkipWithError(r.failure.c_str());
  }
  state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["simulated_per_wall"] = simulated / wall;
}
BENCHMARK(BM_TenMinutesOf1000Objects)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

ENG_COMPONENT(Wanderer) {
  t.op("tick", &Wanderer::tick);
}

BENCHMARK_MAIN();
