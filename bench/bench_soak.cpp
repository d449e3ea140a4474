// A soak run: the autopilot plays N levels of the real game from the privacy terms on, in a fresh
// data folder. Reported: simulated seconds per wall second, and memory after level 2, after
// level 10 and after the last level (peak resident set from getrusage, the current one from /proc,
// and the world's object count), to show that playing on does not grow the process.
//
// With 32 levels the run finishes both modes' fifteen levels, going home to the menu between them.
// rss_growth_MB_10_to_end is the figure to watch on the long runs: it stays within a few MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/autopilot.h"
#include "app/program.h"
#include "engine/core/world.h"

namespace {

double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double currentRssMb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

struct Sample {
  double peak = 0, current = 0;
  double objects = 0;
};

Sample sample(const app::Program& p) {
  return {peakRssMb(), currentRssMb(), static_cast<double>(p.world().objectCount())};
}

void BM_AutopilotSoak(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() /
                   ("cityhaul-bench-soak-" + std::to_string(std::random_device{}()));
  double simulated = 0, wall = 0;
  Sample at2, at10, atEnd;
  int completed = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    app::ProgramOptions o;
    o.dataDir = dir.string();
    app::Program program(o);
    program.start();
    program.boot();
    app::AutopilotOptions ao;
    ao.levels = levels;
    app::Autopilot pilot(program, ao);
    const auto t0 = std::chrono::steady_clock::now();
    long long frames = 0;
    const long long cap = static_cast<long long>(600.0 * levels / program.timestep());
    int sampledAt = 0;
    while (!pilot.done() && frames < cap) {
      frames += pilot.run(1);
      const int n = pilot.stats().levelsCompleted;
      if (n != sampledAt && (n == 2 || n == 10)) {
        sampledAt = n;
        (n == 2 ? at2 : at10) = sample(program);
      }
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += static_cast<double>(frames) * program.timestep();
    atEnd = sample(program);
    completed = pilot.stats().levelsCompleted;
    if (!pilot.done()) state.SkipWithError("the autopilot did not complete its levels in time");
  }
  std::filesystem::remove_all(dir);
  state.counters["levels"] = completed;
  state.counters["sim_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
  state.counters["sim_s_per_level"] = simulated / state.iterations() / levels;
  state.counters["peak_rss_MB_at_2"] = at2.peak;
  state.counters["peak_rss_MB_at_10"] = at10.peak;
  state.counters["peak_rss_MB_at_end"] = atEnd.peak;
  state.counters["rss_MB_at_2"] = at2.current;
  state.counters["rss_MB_at_10"] = at10.current;
  state.counters["rss_MB_at_end"] = atEnd.current;
  // The bound that matters: what playing on costs once the first levels are behind.
  state.counters["rss_growth_MB_10_to_end"] = atEnd.current - at10.current;
  state.counters["objects_at_2"] = at2.objects;
  state.counters["objects_at_10"] = at10.objects;
  state.counters["objects_at_end"] = atEnd.objects;
}
// 20,000 levels (about ten minutes) shows that the console, the analytics events and their files
// stay bounded: run it with --benchmark_filter=BM_AutopilotSoak/20000.
BENCHMARK(BM_AutopilotSoak)
    ->Arg(10)
    ->Arg(32)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
