// A full-screen rewarded interstitial. It is loaded by the class-level load(), whose completion
// hands over the ad (or the error); the show takes the callback that receives the reward.
#pragma once

#include <functional>
#include <optional>

#include "packages/mobileads/ad_object.h"

namespace mobileads {

class RewardedInterstitialAd : public AdObject {
 public:
  // `ad` is set and `error` empty on success; `ad` is null and `error` set on failure. Runs on
  // the SDK thread.
  using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd> ad,
                                          const std::optional<LoadAdError>& error)>;
  using RewardCallback = std::function<void(const Reward& reward)>;

  static void load(MobileAds& sdk, const std::string& adUnitId, const AdRequest& request,
                   LoadCallback onComplete);

  // Presents the ad; `onReward` runs (on the SDK thread) when the player earns the reward.
  void show(RewardCallback onReward);
  Reward rewardItem() const;

  AdEvent<AdErrorEventArgs> onAdFailedToPresentFullScreenContent;
  AdEvent<AdEventArgs> onAdDidPresentFullScreenContent;
  AdEvent<AdEventArgs> onAdDidDismissFullScreenContent;
  AdEvent<AdValueEventArgs> onPaidEvent;

  // Use load(); public only for std::make_shared.
  RewardedInterstitialAd(MobileAds& sdk, std::string adUnitId, LoadCallback onComplete);

 private:
  void deliverLoaded() override;
  void deliverFailedToLoad(const LoadAdError& e) override;
  void deliverOpened() override { onAdDidPresentFullScreenContent.raise(*this, {}); }
  void deliverClosed() override { onAdDidDismissFullScreenContent.raise(*this, {}); }
  void deliverFailedToShow(const AdError& e) override {
    onAdFailedToPresentFullScreenContent.raise(*this, {e});
  }
  void deliverPaid(const AdValue& v) override { onPaidEvent.raise(*this, {v}); }

  LoadCallback onComplete_;
};

}  // namespace mobileads
