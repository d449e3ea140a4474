// A full-screen rewarded ad for one ad unit. The reward arrives through onUserEarnedReward while
// the ad is open, when the player has earned it.
#pragma once

#include "packages/mobileads/ad_object.h"

namespace mobileads {

class RewardedAd : public AdObject {
 public:
  RewardedAd(MobileAds& sdk, std::string adUnitId);

  void loadAd(const AdRequest& request);
  void show();
  // What this ad pays (the network's reward).
  Reward rewardItem() const;

  AdEvent<AdEventArgs> onAdLoaded;
  AdEvent<AdFailedToLoadEventArgs> onAdFailedToLoad;
  AdEvent<AdEventArgs> onAdOpening;
  AdEvent<AdErrorEventArgs> onAdFailedToShow;
  AdEvent<Reward> onUserEarnedReward;
  AdEvent<AdEventArgs> onAdClosed;
  AdEvent<AdValueEventArgs> onPaidEvent;

 private:
  void deliverLoaded() override { onAdLoaded.raise(*this, {}); }
  void deliverFailedToLoad(const LoadAdError& e) override { onAdFailedToLoad.raise(*this, {e}); }
  void deliverOpened() override { onAdOpening.raise(*this, {}); }
  void deliverClosed() override { onAdClosed.raise(*this, {}); }
  void deliverFailedToShow(const AdError& e) override { onAdFailedToShow.raise(*this, {e}); }
  void deliverReward(const Reward& r) override { onUserEarnedReward.raise(*this, r); }
  void deliverPaid(const AdValue& v) override { onPaidEvent.raise(*this, {v}); }
};

}  // namespace mobileads
