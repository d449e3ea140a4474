// The mobile ads SDK stand-in: initialization, the event executor, and the simulated ad network
// behind the ad objects (InterstitialAd, RewardedAd, RewardedInterstitialAd, BannerView).
//
//   mobileads::MobileAds sdk(world);           // registers itself as the world's service
//   sdk.initialize([](const mobileads::InitializationStatus& s) { ... });  // on the SDK thread
//   auto ad = std::make_shared<mobileads::InterstitialAd>(sdk, "unit-1");
//   ad->onAdLoaded += [&](mobileads::AdObject&, const mobileads::AdEventArgs&) {
//     sdk.eventExecutor().executeInUpdate([] { /* main thread, this frame's after-update */ });
//   };
//   ad->loadAd({});
//
// Threads: every event handler and the initialization callback run on the SDK's own thread,
// while the main thread waits in the frame's "after update" phase (see sdk_core.h); the SDK's
// operations may be called from the main thread or from inside a handler.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "packages/mobileads/ad_types.h"
#include "packages/mobileads/event_executor.h"
#include "packages/mobileads/network_config.h"
#include "packages/mobileads/simulation.h"

namespace eng {
class World;
}

namespace mobileads {

namespace detail {
class Core;
}

class MobileAds {
 public:
  // Starts the SDK thread, adds the delivery and the executor to `world`'s "after update" phase
  // and registers as `world.service<MobileAds>()`. Must not outlive `world`.
  explicit MobileAds(eng::World& world, NetworkConfig config = {});
  ~MobileAds();
  MobileAds(const MobileAds&) = delete;
  MobileAds& operator=(const MobileAds&) = delete;

  // Initializes the SDK; `onComplete` runs on the SDK thread with the adapter statuses, after the
  // network's initialization latency (at once, in the next delivery, when already initialized).
  void initialize(std::function<void(const InitializationStatus&)> onComplete);
  bool isInitialized() const;

  EventExecutor& eventExecutor();
  std::thread::id sdkThreadId() const;

  // The simulated network and the player's side of the ads.
  Simulation& simulation() { return simulation_; }

  const std::shared_ptr<detail::Core>& core() const { return core_; }

 private:
  eng::World& world_;
  std::shared_ptr<detail::Core> core_;
  Simulation simulation_;
};

}  // namespace mobileads
