// Engine core costs: the per-frame update of N components against a bare loop of virtual calls
// over the same objects (the floor), delayed calls, lookups, and destroying objects (many at once,
// and one among many).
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

// Reports the time per component of `n`.
void perComponent(benchmark::State& state, int n) {
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// A floor: one virtual call per component, nothing else.
void callEach(benchmark::State& state, const std::vector<eng::Component*>& comps) {
  for (auto _ : state) {
    for (eng::Component* c : comps) c->onUpdate();
    benchmark::ClobberMemory();
  }
}

void BM_FrameUpdate(benchmark::State& state) {
  eng::World w;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) w.createObject("O").addComponent<Ticker>();
  w.tick(1.0 / 60);  // start them
  for (auto _ : state) w.tick(1.0 / 60);
  perComponent(state, n);
}

// The floor: one virtual call per component, over the very same objects, nothing else.
void BM_VirtualCallFloor(benchmark::State& state) {
  eng::World w;
  const int n = static_cast<int>(state.range(0));
  std::vector<eng::Component*> comps;
  for (int i = 0; i < n; ++i) comps.push_back(&w.createObject("O").addComponent<Ticker>());
  callEach(state, comps);
  perComponent(state, n);
}

// A world after churn: N objects with a ticker made, a scattered half of them destroyed and as
// many made again (into the places the destroyed ones left), and a frame run to start them.
// The update order (the order they started) then no longer follows their places in memory.
void churn(eng::World& w, int n) {
  std::vector<eng::GameObject*> made;
  for (int i = 0; i < n; ++i) {
    made.push_back(&w.createObject("O"));
    made.back()->addComponent<Ticker>();
  }
  for (int i = 0; i < n; ++i)
    if ((static_cast<long long>(i) * 7919) % n < n / 2) w.destroy(*made[i]);
  w.flushDestroys();
  while (static_cast<int>(w.roots().size()) < n) w.createObject("O").addComponent<Ticker>();
  w.tick(1.0 / 60);
}

void BM_FrameUpdateAfterChurn(benchmark::State& state) {
  eng::World w;
  const int n = static_cast<int>(state.range(0));
  churn(w, n);
  for (auto _ : state) w.tick(1.0 / 60);
  perComponent(state, n);
}

// Its floor: one virtual call per component over the same objects, in the same order.
void BM_VirtualCallFloorAfterChurn(benchmark::State& state) {
  eng::World w;
  const int n = static_cast<int>(state.range(0));
  churn(w, n);
  std::vector<eng::Component*> comps;
  for (eng::GameObject* o : w.roots()) comps.push_back(o->components()[0].get());
  callEach(state, comps);
  perComponent(state, n);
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

// A component that late-updates only, beside the tickers (a follow camera, say).
class LateTicker : public eng::Component {
 public:
  int ticks = 0;
  void onLateUpdate() override { ++ticks; }
};

// The frame with one late updater per ten updaters: the late pass walks only its own list.
void BM_FrameUpdateSomeLate(benchmark::State& state) {
  eng::World w;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& o = w.createObject("O");
    o.addComponent<Ticker>();
    if (i % 10 == 0) o.addComponent<LateTicker>();
  }
  w.tick(1.0 / 60);
  for (auto _ : state) w.tick(1.0 / 60);
  perComponent(state, n);
}

// N objects, each with a component, every third tagged.
void populate(eng::World& w, int n, eng::GameObject* parent) {
  for (int i = 0; i < n; ++i) {
    auto& o = w.createObject("O", parent);
    o.addComponent<Ticker>();
    if (i % 3 == 0) o.setTag("Prop");
  }
}

// Destroys, in one frame, each of the N objects that `make` built (the timed part only).
template <class Make>
void destroyAllMade(benchmark::State& state, Make make) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto* w = new eng::World();
    std::vector<eng::GameObject*> all = make(*w, n);
    state.ResumeTiming();
    for (eng::GameObject* o : all) w->destroy(*o);
    w->flushDestroys();
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
}

// Destroying N root objects in one frame (a scene's worth of props going at once).
void BM_DestroyRoots(benchmark::State& state) {
  destroyAllMade(state, [](eng::World& w, int n) {
    populate(w, n, nullptr);
    return std::vector<eng::GameObject*>(w.roots().begin(), w.roots().end());
  });
}

// The same objects as children of one root, destroyed one by one in one frame.
void BM_DestroyChildrenOfOneRoot(benchmark::State& state) {
  destroyAllMade(state, [](eng::World& w, int n) {
    auto& root = w.createObject("Root");
    populate(w, n, &root);
    return std::vector<eng::GameObject*>(root.children().begin(), root.children().end());
  });
}

// One object made and destroyed among N (a car leaving the traffic, an effect ending).
void BM_DestroyOneAmong(benchmark::State& state) {
  eng::World w;
  populate(w, static_cast<int>(state.range(0)), nullptr);
  for (auto _ : state) {
    auto& o = w.createObject("Spark");
    o.addComponent<Ticker>();
    o.setTag("Prop");
    w.destroy(o);
    w.flushDestroys();
  }
}

// The oldest object destroyed among N siblings (and one made again, to keep N): the roots of a
// city that spawns and drops props, or the children of one parent. The victims are taken oldest
// first from a list noted outside the timed part, so only the destroy and the making are timed.
void destroyOldestAmong(benchmark::State& state, bool underOneParent) {
  eng::World w;
  const int n = static_cast<int>(state.range(0));
  eng::GameObject* parent = underOneParent ? &w.createObject("Root") : nullptr;
  populate(w, n, parent);
  auto siblings = [&] { return parent ? parent->children() : w.roots(); };
  std::vector<eng::GameObject*> oldest = siblings();
  size_t k = 0;
  for (auto _ : state) {
    if (k == oldest.size()) {
      state.PauseTiming();
      oldest = siblings();
      k = 0;
      state.ResumeTiming();
    }
    w.destroy(*oldest[k++]);
    w.flushDestroys();
    auto& o = w.createObject("O", parent);
    o.addComponent<Ticker>();
    o.setTag("Prop");
  }
}

// A component that waits on a long timed sequence (a blinking lamp, a bus stop's timer).
class Waiter : public eng::Component {
 public:
  void onStart() override { startSequence(wait()); }
  eng::Sequence wait() { co_await eng::waitSeconds(1e9); }
};

// One object made and destroyed among N while 1,000 others run sequences.
void BM_DestroyOneAmongWaiters(benchmark::State& state) {
  eng::World w;
  populate(w, static_cast<int>(state.range(0)), nullptr);
  for (int i = 0; i < 1000; ++i) w.createObject("Lamp").addComponent<Waiter>();
  w.tick(1.0 / 60);
  for (auto _ : state) {
    auto& o = w.createObject("Spark");
    o.addComponent<Ticker>();
    w.destroy(o);
    w.flushDestroys();
  }
  state.counters["sequences"] = static_cast<double>(w.runningSequences());
}

void BM_DestroyOldRootAmong(benchmark::State& state) {
  destroyOldestAmong(state, false);
}

void BM_DestroyOldChildAmong(benchmark::State& state) {
  destroyOldestAmong(state, true);
}

}  // namespace

ENG_COMPONENT_NAMED(Ticker, "BenchTicker") {
  t.op("ping", &Ticker::ping);
}

BENCHMARK(BM_FrameUpdate)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_VirtualCallFloor)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FrameUpdateAfterChurn)->Arg(100000);
BENCHMARK(BM_VirtualCallFloorAfterChurn)->Arg(100000);
BENCHMARK(BM_FrameUpdateSomeLate)->Arg(10000)->Arg(100000);
BENCHMARK(BM_DelayedCallScheduleAndFire);
BENCHMARK(BM_FindWithTag);
BENCHMARK(BM_FindFirstOfType);
BENCHMARK(BM_DestroyRoots)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyChildrenOfOneRoot)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyOneAmong)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyOneAmongWaiters)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyOldRootAmong)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyOldChildAmong)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
