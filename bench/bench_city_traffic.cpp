// City traffic on the shipped city's lane graph: the cost of one update with N cars (the
// simulation alone, and the scene component that also places the cars' objects and bodies), of
// the cars with the people on the pavements, and
// a soak of simulated minutes at peak density that reports the longest any car stood and the
// slowest car's average speed (a car that averages above zero never deadlocked for good).
//
//   build/default/bench/bench_city_traffic
//   build/default/bench/bench_city_traffic --benchmark_filter=Soak
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/world/city_world.h"
#include "engine/world/traffic.h"
#include "engine/world/traffic_sim.h"
#include "game/traffic/sidewalk_walkers.h"

namespace {

using namespace eng::city;

const std::string kCity = std::string(CITYHAUL_SOURCE_DIR) + "/scenes/city.json";

struct City {
  CityData data = loadCity(kCity);
  RoadShape roads{data};
  LaneGraph lanes{roads};
};

const City& city() {
  static const City c;
  return c;
}

// `count` cars spread over the segment lanes by length.
void fill(TrafficSim& sim, int count, std::uint64_t seed) {
  eng::Random r(seed);
  const auto& lanes = sim.lanes().lanes();
  std::vector<double> cum;
  std::vector<int> ids;
  double total = 0;
  for (const Lane& l : lanes)
    if (!l.connector()) {
      total += l.length;
      cum.push_back(total);
      ids.push_back(l.id);
    }
  for (int tries = 0; int(sim.cars().size()) < count && tries < count * 50; ++tries) {
    const double x = r.value() * total;
    const int lane = ids[std::lower_bound(cum.begin(), cum.end(), x) - cum.begin()];
    sim.spawn(lane, r.value() * lanes[lane].length);
  }
}

void BM_TrafficSimStep(benchmark::State& state) {
  TrafficSim sim(city().lanes, city().roads, 11);
  fill(sim, int(state.range(0)), 5);
  for (int k = 0; k < 600; ++k) sim.step(1.0 / 60);  // settled into the flow
  for (auto _ : state) sim.step(1.0 / 60);
  state.counters["cars"] = double(sim.cars().size());
}
BENCHMARK(BM_TrafficSimStep)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

// A headless world with the city, a Traffic of up to `cars` cars, optionally `people` walkers
// over the whole city, and the player's bus at the downtown start (with a camera over it when
// there are walkers, so that those near it swing their limbs), run until the traffic settles.
struct LiveCity {
  eng::World w;
  eng::PlatformServices services{w, ""};
  eng::PhysicsWorld physics{w};
  eng::Traffic* traffic = nullptr;
  SidewalkWalkers* people = nullptr;

  LiveCity(int cars, int walkers) {
    auto& o = w.createObject("City");
    o.setActive(false);
    auto& cw = o.addComponent<eng::CityWorld>();
    cw.city = kCity;
    cw.solidsInTileMesh = true;
    traffic = &o.addComponent<eng::Traffic>();
    traffic->carsPerKm = 1000;  // as many as maxCars allows
    traffic->maxCars = cars;
    if (walkers > 0) {
      people = &o.addComponent<SidewalkWalkers>();
      people->count = walkers;
      people->district = "";
    }
    o.setActive(true);
    auto& bus = w.createObject("Bus");
    bus.setTag("Player");
    const Place* start = cw.data()->place("Start Downtown");
    bus.setPosition(start ? eng::Vec3(float(start->x), 0, float(start->z)) : eng::Vec3());
    bus.addComponent<eng::RigidBody>().isKinematic = true;
    bus.addComponent<eng::BoxCollider>().size = {2.5f, 2.6f, 11};
    if (people) {
      auto& cam = w.createObject("Camera");
      cam.setTag("MainCamera");
      cam.setPosition(bus.position() + eng::Vec3(0, 8, -15));
      cam.setEulerAngles({20, 0, 0});
      cam.addComponent<eng::Camera>();
    }
    for (int k = 0; k < 120; ++k) w.tick(1.0 / 60);
  }
};

// The Traffic component's frame: the simulation, the player on the lanes, every car's object
// placed, the near ones as bodies.
void BM_TrafficComponentUpdate(benchmark::State& state) {
  LiveCity c(int(state.range(0)), 0);
  for (auto _ : state) c.traffic->onUpdate();
  state.counters["cars"] = double(c.traffic->sim()->cars().size());
  state.counters["bodies"] = double(c.traffic->physicalCars());
}
BENCHMARK(BM_TrafficComponentUpdate)->Arg(150)->Unit(benchmark::kMicrosecond);

// The city's life in one frame: N cars (Traffic) and M people on the pavements (SidewalkWalkers),
// both components' updates.
void BM_CityLifeUpdate(benchmark::State& state) {
  LiveCity c(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    c.traffic->onUpdate();
    c.people->onUpdate();
  }
  state.counters["cars"] = double(c.traffic->sim()->cars().size());
  state.counters["people"] = double(c.people->walkers());
}
BENCHMARK(BM_CityLifeUpdate)->Args({150, 300})->Unit(benchmark::kMicrosecond);

// Simulated minutes (the second argument) at 30 steps a second with N cars.
void BM_TrafficSoak(benchmark::State& state) {
  for (auto _ : state) {
    TrafficSim sim(city().lanes, city().roads, 23);
    fill(sim, int(state.range(0)), 9);
    const double seconds = double(state.range(1)) * 60;
    const double dt = 1.0 / 30;
    for (double t = 0; t < seconds; t += dt) sim.step(dt);
    double longest = 0, slowest = 1e9, mean = 0;
    int under = 0;
    for (const TrafficCar& c : sim.cars()) {
      longest = std::max(longest, c.longestStop);
      const double avg = c.odometer / seconds;
      slowest = std::min(slowest, avg);
      mean += avg;
      under += avg < 1.0;
    }
    state.counters["cars"] = double(sim.cars().size());
    state.counters["longestWaitS"] = longest;
    state.counters["slowestAvgMps"] = slowest;
    state.counters["meanAvgMps"] = mean / double(sim.cars().size());
    state.counters["carsUnder1Mps"] = under;
  }
}
BENCHMARK(BM_TrafficSoak)
    ->Args({150, 30})
    ->Args({300, 10})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
