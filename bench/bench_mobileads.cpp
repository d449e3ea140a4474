// The ads SDK's cost per frame: the delivery with nothing due (every frame of the game pays it),
// and a frame that hands a batch of callbacks to the SDK thread and waits for it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "packages/mobileads/interstitial_ad.h"
#include "packages/mobileads/mobile_ads.h"

static void BM_FrameWithNothingDue(benchmark::State& state) {
  eng::World world;
  mobileads::MobileAds sdk(world);
  for (auto _ : state) world.tick(1.0 / 60);
}
BENCHMARK(BM_FrameWithNothingDue);

// Each iteration: `n` loads fall due in one frame; their handlers queue one action each, which
// the executor runs in the same frame.
static void BM_FrameDeliveringLoads(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::World world;
  mobileads::NetworkConfig cfg;
  cfg.latency = 0;
  mobileads::MobileAds sdk(world, cfg);
  std::vector<std::shared_ptr<mobileads::InterstitialAd>> ads;
  long long actions = 0;
  for (int i = 0; i < n; ++i) {
    auto ad = std::make_shared<mobileads::InterstitialAd>(sdk, "unit/" + std::to_string(i));
    ad->onAdLoaded += [&](mobileads::AdObject&, const mobileads::AdEventArgs&) {
      sdk.eventExecutor().executeInUpdate([&] { ++actions; });
    };
    ads.push_back(ad);
  }
  for (auto _ : state) {
    for (auto& ad : ads) ad->loadAd({});
    world.tick(1.0 / 60);
  }
  state.counters["callbacks/s"] =
      benchmark::Counter(static_cast<double>(actions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameDeliveringLoads)->Arg(1)->Arg(14)->Arg(100);

BENCHMARK_MAIN();
