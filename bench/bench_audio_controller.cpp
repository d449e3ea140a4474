// The audio muting pass runs every frame over the engine's index by type: its cost follows the
// number of audio sources, not the number of objects in the scene.
#include <benchmark/benchmark.h>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "game/menu/AudioController.h"

static void BM_AudioControllerFrame(benchmark::State& state) {
  eng::World world;
  eng::PlatformServices services(world, "");
  services.prefs.set("IsMusicAuio", 1);
  services.prefs.set("IsSoundAuio", 1);
  const auto objects = static_cast<int>(state.range(0));
  const auto sources = static_cast<int>(state.range(1));
  for (int i = 0; i < objects; ++i) world.createObject("prop" + std::to_string(i));
  eng::AudioSource* music = nullptr;
  for (int i = 0; i < sources; ++i)
    music = &world.createObject("sound" + std::to_string(i)).addComponent<eng::AudioSource>();
  auto& controller = world.createObject("audio").addComponent<AudioController>();
  controller.BackGroundMusic = music;
  world.tick(1.0 / 60);
  for (auto _ : state) controller.checkAudio();
  state.counters["sources"] = sources;
}
BENCHMARK(BM_AudioControllerFrame)->Args({100, 10})->Args({10000, 10})->Args({10000, 100});

BENCHMARK_MAIN();
