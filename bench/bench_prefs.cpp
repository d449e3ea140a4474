// Preference store latency: a get (served from memory) and a set (written through to the file),
// each as median and 99th percentile, plus a level completion's handful of writes, one by one and
// as the game saves them, in one batch.
//
// Counters: median_us and p99_us per operation. Goals: a get under 1 us; a level completion's
// writes under one 16 ms frame at the 99th percentile.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/platform/preference_store.h"

namespace {

using Clock = std::chrono::steady_clock;

class Folder {
 public:
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cityhaul-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string path;
};

void report(benchmark::State& state, std::vector<double>& samplesUs) {
  if (samplesUs.empty()) return;
  std::sort(samplesUs.begin(), samplesUs.end());
  state.counters["median_us"] = samplesUs[samplesUs.size() / 2];
  state.counters["p99_us"] = samplesUs[std::min(samplesUs.size() - 1, samplesUs.size() * 99 / 100)];
}

std::vector<std::string> keys(int n) {
  std::vector<std::string> k;
  for (int i = 0; i < n; ++i) k.push_back("vehicle" + std::to_string(i));
  return k;
}

void BM_PrefsGet(benchmark::State& state) {
  Folder dir;
  eng::Console console;
  eng::PreferenceStore store(console, dir.path);
  auto k = keys(64);
  for (size_t i = 0; i < k.size(); ++i) store.set(k[i], static_cast<int>(i));
  constexpr int kBatch = 1000;  // one sample is the mean of a batch: a clock read costs more
  std::vector<double> samples;
  size_t i = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int j = 0; j < kBatch; ++j) {
      benchmark::DoNotOptimize(store.get(k[i], 0));
      i = (i + 1) % k.size();
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() /
                      kBatch);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  report(state, samples);
}
BENCHMARK(BM_PrefsGet);

void BM_PrefsSet(benchmark::State& state) {
  Folder dir;
  eng::Console console;
  eng::PreferenceStore store(console, dir.path);
  auto k = keys(64);
  std::vector<double> samples;
  int v = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    store.set(k[static_cast<size_t>(v) % k.size()], v);
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    ++v;
  }
  report(state, samples);
  if (!console.lines().empty()) state.SkipWithError("a write failed");
}
BENCHMARK(BM_PrefsSet)->Iterations(2000);

// What a level completion writes: progress, coins, the reward, a second reward.
void BM_PrefsLevelCompletion(benchmark::State& state) {
  Folder dir;
  eng::Console console;
  eng::PreferenceStore store(console, dir.path);
  std::vector<double> samples;
  int v = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    store.set("levels_unlocked1", v % 15);
    store.set("coins", v * 200);
    store.set("coins", v * 200 + 50);
    store.set("coins", v * 200 + 100);
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    ++v;
  }
  report(state, samples);
}
BENCHMARK(BM_PrefsLevelCompletion)->Iterations(500);

// The same completion as the game saves it: one batch, one durable transaction. Goal: p99 at
// most 2 ms.
void BM_PrefsLevelCompletionBatched(benchmark::State& state) {
  Folder dir;
  eng::Console console;
  eng::PreferenceStore store(console, dir.path);
  std::vector<double> samples;
  int v = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    {
      eng::PreferenceStore::Batch save(&store);
      store.set("levels_unlocked1", v % 15);
      store.set("coins", v * 200);
      store.set("coins", v * 200 + 50);
      store.set("coins", v * 200 + 100);
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    ++v;
  }
  report(state, samples);
  if (!console.lines().empty() || store.unsaved() != 0) state.SkipWithError("a write failed");
}
BENCHMARK(BM_PrefsLevelCompletionBatched)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
