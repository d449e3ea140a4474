// Engine core costs: the per-frame update of N components against a bare loop of virtual calls
// over the same objects (the floor), delayed calls, and lookups.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"

namespace {

class Ticker : public eng::Component {
 public:
  int ticks = 0;
  void onUpdate() override { ++ticks; }
  void ping() { ++ticks; }
};

void BM_FrameUpdate(benchmark::State& state) {
  eng::World w;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) w.createObject("O").addComponent<Ticker>();
  w.tick(1.0 / 60);  // start them
  for (auto _ : state) w.tick(1.0 / 60);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor: one virtual call per component, over the very same objects, nothing else.
void BM_VirtualCallFloor(benchmark::State& state) {
  eng::World w;
  const int n = static_cast<int>(state.range(0));
  std::vector<eng::Component*> comps;
  for (int i = 0; i < n; ++i) comps.push_back(&w.createObject("O").addComponent<Ticker>());
  for (auto _ : state) {
    for (eng::Component* c : comps) c->onUpdate();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DelayedCallScheduleAndFire(benchmark::State& state) {
  eng::World w;
  auto& t = w.createObject("O").addComponent<Ticker>();
  const int batch = 1000;
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) t.invoke("ping", 0);
    w.tick(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

void BM_FindWithTag(benchmark::State& state) {
  eng::World w;
  for (int i = 0; i < 10000; ++i) w.createObject("O");
  w.createObject("Player").setTag("Player");
  for (auto _ : state) benchmark::DoNotOptimize(w.findWithTag("Player"));
}

void BM_FindFirstOfType(benchmark::State& state) {
  eng::World w;
  for (int i = 0; i < 10000; ++i) w.createObject("O");
  w.createObject("T").addComponent<Ticker>();
  for (auto _ : state) benchmark::DoNotOptimize(w.findFirstOfType<Ticker>());
}

}  // namespace

ENG_COMPONENT_NAMED(Ticker, "BenchTicker") { t.op("ping", &Ticker::ping); }

BENCHMARK(BM_FrameUpdate)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_VirtualCallFloor)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_DelayedCallScheduleAndFire);
BENCHMARK(BM_FindWithTag);
BENCHMARK(BM_FindFirstOfType);
BENCHMARK_MAIN();
