// The play-test runner's speed: a script that loads a scene of 1,000 updating objects and waits
// 10 minutes of real time in it. Goal: under 2 s of wall time. Reported: wall time per script
// and the ratio of simulated real time to wall time.
//
// The argument is how much each object does per frame: 0 counts its frames and schedules a
// delayed call each second on every tenth object (the runner's and engine's own cost), 1 also
// moves the object, 2 also turns it (a quaternion product and normalisation each frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/playtest/runner.h"
#include "engine/core/world.h"

namespace {

class Wanderer : public eng::Component {
 public:
  float phase = 0;
  eng::Quat turn = eng::Quat::euler(0, 0.5f, 0);  // half a degree a frame
  bool caller = false;
  int work = 2;
  int calls = 0;
  void onUpdate() override {
    float dt = world().time().deltaTime();
    phase += dt;
    if (work >= 1) gameObject().translate(eng::Vec3(dt * 0.1f, 0, phase > 1 ? -dt : dt));
    if (work >= 2) gameObject().setLocalRotation(gameObject().localRotation() * turn);
    if (phase > 1) {
      phase -= 1;
      if (caller) invoke("tick", 0.5);
    }
  }
  void tick() { ++calls; }
};

// The scene file: 1,000 wanderers, every tenth a caller.
std::string writeScene(int work) {
  std::string path =
      (std::filesystem::temp_directory_path() / "cityhaul-bench-playtest.json").string();
  std::ofstream f(path);
  f << "{\"objects\": [\n";
  for (int i = 0; i < 1000; ++i)
    f << (i ? ",\n" : "") << "{\"name\": \"Wanderer\", \"transform\": {\"position\": [" << i % 40
      << ", 0, " << i / 40
      << "]}, \"components\": [{\"type\": \"Wanderer\", \"fields\": {\"phase\": "
      << static_cast<double>(i) / 1000 << ", \"work\": " << work
      << ", \"caller\": " << (i % 10 == 0 ? "true" : "false") << "}}]}";
  f << "\n]}\n";
  return path;
}

void BM_TenMinutesOf1000Objects(benchmark::State& state) {
  const std::string scene = writeScene(static_cast<int>(state.range(0)));
  const std::string script =
      "# ten minutes of play in a scene of 1,000 updating objects\n"
      "load-file " +
      scene +
      "\n"
      "wait 300\n"
      "mark\n"
      "wait 300\n"
      "expect no-errors\n";
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    std::ostringstream out;
    app::playtest::RunnerOptions o;
    app::playtest::Runner runner(o, out);
    auto t0 = std::chrono::steady_clock::now();
    auto r = runner.runText("bench.play", script);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += r.realSeconds;
    if (!r.passed) state.SkipWithError(r.failure.c_str());
  }
  std::filesystem::remove(scene);
  state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["simulated_per_wall"] = simulated / wall;
}
BENCHMARK(BM_TenMinutesOf1000Objects)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

ENG_COMPONENT(Wanderer) {
  t.field("phase", &Wanderer::phase);
  t.field("caller", &Wanderer::caller);
  t.field("work", &Wanderer::work);
  t.op("tick", &Wanderer::tick);
}

BENCHMARK_MAIN();
