// The city: generating it (goal: 2 s or less), loading the city scene headless (goal: 250 ms or
// less on one core), the memory of a headless process holding it (goal: 80 MB or less), and one
// physics step with the city's colliders, the bus and 20 moving bodies (goal: 25 µs or less).
//
//   build/default/bench/bench_city
//   build/default/bench/bench_city --benchmark_filter=Memory   # alone, for a clean figure
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "app/program.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh.h"
#include "engine/world/city_world.h"
#include "packages/vehicle/car_controller.h"
#include "tools/citygen/city_generator.h"

namespace {

// Resident and peak resident memory of this process, in MB.
double statusMB(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
  return 0;
}

// The city scene with box colliders for the solids, written beside the build.
std::string sceneWithBoxes() {
  std::ifstream in(std::string(CITYHAUL_SOURCE_DIR) + "/scenes/city_drive.json");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  const std::string key = "\"solidsInTileMesh\": true";
  text.replace(text.find(key), key.size(), "\"solidsInTileMesh\": false");
  const std::string path = std::string(CITYHAUL_BINARY_DIR) + "/bench_city_scene.json";
  std::ofstream(path) << text;
  return path;
}

app::ProgramOptions options() {
  app::ProgramOptions o;
  return o;
}

void BM_CityGenerate(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    const auto city = citygen::generateCity(citygen::kDefaultSeed);
    bytes = eng::city::writeCity(city, "bench").size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["fileKB"] = double(bytes) / 1024;
}
BENCHMARK(BM_CityGenerate)->Unit(benchmark::kMillisecond);

// Build index 3: the city scene (city file, geometry, colliders, the bus), from a fresh world.
void BM_CityLoadScene(benchmark::State& state) {
  app::Program program(options());
  size_t objects = 0, colliders = 0;
  for (auto _ : state) {
    state.PauseTiming();
    program.start();
    state.ResumeTiming();
    program.loadNow("city");
    state.PauseTiming();
    objects = program.world().objectCount();
    auto* physics = program.world().service<eng::PhysicsWorld>();
    physics->step(eng::Time::kFixedStep);  // the colliders join at the first step
    colliders = physics->colliderCount();
    state.ResumeTiming();
  }
  state.counters["objects"] = double(objects);
  state.counters["colliders"] = double(colliders);
}
BENCHMARK(BM_CityLoadScene)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CityMemory(benchmark::State& state) {
  for (auto _ : state) {
    app::Program program(options());
    program.start();
    const double before = statusMB("VmRSS:");
    program.loadNow("city");
    program.frame();
    malloc_trim(0);
    state.counters["rssMB"] = statusMB("VmRSS:");
    state.counters["peakMB"] = statusMB("VmHWM:");
    state.counters["cityMB"] = statusMB("VmRSS:") - before;
    const auto heap = mallinfo2();
    state.counters["heapMB"] = double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    const auto& s = program.world().findFirstOfType<eng::CityWorld>()->stats();
    state.counters["vertices"] = double(s.vertices);
    state.counters["triangles"] = double(s.triangles);
    state.counters["colliderTris"] = double(s.colliderTriangles);
    state.counters["boxes"] = double(s.boxes);
    if (auto* lib = program.world().service<eng::MeshLibrary>())
      state.counters["meshes"] = double(lib->size());
  }
}
BENCHMARK(BM_CityMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// One physics step of the city scene: the bus driving off from Start Downtown and 20 bodies the
// size of cars on the lanes around the map. Arg 0: traffic as the game moves it, kinematic bodies
// placed along their lanes every step; Arg 1: dynamic boxes sliding on the road mesh (each in
// contact with the triangles under it), the harder case.
void BM_CityPhysicsStep(benchmark::State& state) {
  const bool dynamic = state.range(0) != 0;
  app::Program program(options());
  program.start();
  // Second arg 0: the scene as it ships (buildings and props in the tiles' triangle meshes);
  // 1: the same with one box collider per building and prop (solidsInTileMesh off).
  if (state.range(1))
    program.loadFileNow(sceneWithBoxes());
  else
    program.loadNow("city");
  eng::World& w = program.world();
  auto& physics = *w.service<eng::PhysicsWorld>();
  const auto* city = w.findFirstOfType<eng::CityWorld>();
  const auto& lanes = city->lanes()->lanes();
  struct Mover {
    eng::RigidBody* body;
    const eng::city::Lane* lane;
    float along;
  };
  std::vector<Mover> movers;
  // Every segment lane is listed before the connectors: take 20 spread over them.
  const size_t count = city->lanes()->segmentLaneCount();
  for (size_t i = 0; movers.size() < 20 && i < count; i += count / 20) {
    const auto& lane = lanes[i];
    auto& o = w.createObject("Traffic " + std::to_string(movers.size()));
    o.setPosition(lane.points[0] + eng::Vec3(0, 0.8f, 0));
    o.addComponent<eng::BoxCollider>().size = {1.8f, 1.4f, 4.2f};
    auto& body = o.addComponent<eng::RigidBody>();
    body.mass = 1200;
    body.isKinematic = !dynamic;
    movers.push_back({&body, &lane, 0});
  }
  // Along a lane's polyline at 10 m/s, round and round.
  auto move = [&](Mover& m) {
    m.along += 0.2f;
    const auto& p = m.lane->points;
    float left = std::fmod(m.along, float(m.lane->length));
    for (size_t k = 1; k < p.size(); ++k) {
      const float seg = distance(p[k - 1], p[k]);
      if (left <= seg || k + 1 == p.size()) {
        const eng::Vec3 at = lerp(p[k - 1], p[k], seg > 0 ? left / seg : 0);
        m.body->gameObject().setPositionAndRotation(
            at + eng::Vec3(0, 0.8f, 0), eng::Quat::lookRotation((p[k] - p[k - 1]).normalized()));
        return;
      }
      left -= seg;
    }
  };
  // The bus pulls away along Central Avenue; every 1000 steps (20 s) it is put back at the start.
  if (auto* in = w.service<eng::Input>()) in->setThrottle(0.6f);
  auto* bus = w.findFirstOfType<vehicle::CarController>();
  const eng::Vec3 busStart = bus->gameObject().position();
  const eng::Quat busHeading = bus->gameObject().rotation();
  for (int i = 0; i < 10; ++i) physics.step(eng::Time::kFixedStep);
  int n = 0;
  for (auto _ : state) {
    if (++n % 1000 == 0) {
      state.PauseTiming();
      bus->gameObject().setPositionAndRotation(busStart, busHeading);
      bus->gameObject().getComponent<eng::RigidBody>()->setVelocity(eng::Vec3::zero());
      state.ResumeTiming();
    }
    if (dynamic) {
      if (n % 50 == 0) {
        state.PauseTiming();
        for (Mover& m : movers) m.body->setVelocity(m.body->gameObject().forward() * 8.0f);
        state.ResumeTiming();
      }
    } else {
      for (Mover& m : movers) move(m);
    }
    physics.step(eng::Time::kFixedStep);
  }
  state.counters["colliders"] = double(physics.colliderCount());
  state.counters["bodies"] = double(physics.bodyCount());
}
BENCHMARK(BM_CityPhysicsStep)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
