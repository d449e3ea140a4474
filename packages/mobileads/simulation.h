// The simulated side of the ads SDK: the network's fill and latency, and what the player does with
// an open ad (close it, earn its reward, or have it fail to show), plus what is on screen, for the
// windowed player's placeholders and for play-test expectations. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "packages/mobileads/network_config.h"
#include "packages/mobileads/sdk_core.h"

namespace mobileads {

class BannerView;

class Simulation {
 public:
  explicit Simulation(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}

  // ---- the network (changes apply to later requests) ----
  NetworkConfig config() const;
  void setConfig(NetworkConfig config);
  void setFill(const std::string& pattern, bool fill);
  void setLatency(double seconds);  // throws NetworkConfigError for a negative or non-finite value
  void setAdapters(std::vector<InitializationStatus::Entry> adapters);
  // Every load request so far, in order.
  std::vector<AdRequestRecord> requests() const;
  void clearRequests();
  // Events owed and not yet delivered.
  size_t pendingCallbacks() const;

  // ---- the player ----
  // Closes the open ad (onAdClosed / did-dismiss). False when none is open.
  bool close();
  // The player earns the reward of the open rewarded ad (once per showing). False when no
  // rewarded ad is open or its reward was already earned.
  bool reward();
  // The open ad fails to show and goes away (onAdFailedToShow / failed-to-present; no close).
  bool failShow();
  // Taps a visible, loaded banner: opens its page (onAdOpening); close() closes it.
  bool clickBanner(const std::shared_ptr<BannerView>& view);

  // ---- what the screen shows ----
  std::optional<OpenAd> openAd() const;
  std::vector<BannerState> visibleBanners() const;

 private:
  std::shared_ptr<detail::Core> core_;
};

}  // namespace mobileads
