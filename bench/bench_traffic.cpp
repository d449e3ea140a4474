// Traffic on waypoint paths: the cost of a frame with many followers, and of the autopilot's
// look-ahead query on a long route.
#include <benchmark/benchmark.h>

#include "packages/waypoints/path_follower.h"

namespace {

void buildPath(eng::World& w, waypoints::WaypointPath*& path, int points) {
  auto& p = w.createObject("Path");
  for (int k = 0; k < points; ++k) {
    float a = static_cast<float>(k) / static_cast<float>(points) * 2 * eng::kPi;
    w.createObject("P", &p).setPosition({200 * std::cos(a), 0, 200 * std::sin(a)});
  }
  path = &p.addComponent<waypoints::WaypointPath>();
}

// One frame with N traffic cars on a 64-point loop.
void BM_TrafficFrame(benchmark::State& state) {
  eng::World w;
  waypoints::WaypointPath* path = nullptr;
  buildPath(w, path, 64);
  for (int k = 0; k < state.range(0); ++k) {
    auto& f = w.createObject("Car").addComponent<waypoints::PathFollower>();
    f.path = path;
    f.startDistance = static_cast<float>(k) * 3;
  }
  w.tick(1.0 / 60);
  for (auto _ : state) w.tick(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TrafficFrame)->Arg(10)->Arg(100)->Arg(1000);

// The steering query on a route of N points.
void BM_LookAhead(benchmark::State& state) {
  std::vector<eng::Vec3> pts;
  for (int k = 0; k < state.range(0); ++k)
    pts.push_back({static_cast<float>(k), 0, static_cast<float>((k * 7) % 13)});
  waypoints::PathGeometry g(pts, false);
  float x = 0;
  for (auto _ : state) {
    x = x > static_cast<float>(state.range(0)) ? 0 : x + 0.37f;
    benchmark::DoNotOptimize(g.lookAheadTarget({x, 0, 3}, 8));
  }
}
BENCHMARK(BM_LookAhead)->Arg(64)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
