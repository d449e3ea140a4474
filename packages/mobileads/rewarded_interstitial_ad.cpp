/*
 * Creates a rewarded interstitial, requests its load and hands the outcome, either the ad or the
 * error, to the one callback given at construction.
 */
#include "packages/mobileads/rewarded_interstitial_ad.h"

#include "packages/mobileads/sdk_core.h"

namespace mobileads {

RewardedInterstitialAd::RewardedInterstitialAd(MobileAds& sdk, std::string adUnitId,
                                               LoadCallback onComplete)
    : AdObject(sdk, AdFormat::RewardedInterstitial, std::move(adUnitId)),
      onComplete_(std::move(onComplete)) {}

void RewardedInterstitialAd::load(MobileAds& sdk, const std::string& adUnitId,
                                  const AdRequest& request, LoadCallback onComplete) {
  auto ad = std::make_shared<RewardedInterstitialAd>(sdk, adUnitId, std::move(onComplete));
  ad->requestLoad(request);
}

void RewardedInterstitialAd::deliverLoaded() {
  if (onComplete_)
    onComplete_(std::static_pointer_cast<RewardedInterstitialAd>(shared_from_this()), std::nullopt);
}

void RewardedInterstitialAd::deliverFailedToLoad(const LoadAdError& e) {
  if (onComplete_) onComplete_(nullptr, e);
}

// Unlike RewardedAd, the reward goes to onReward, which the core keeps while this ad is open and
// runs from the queued reward item. If the show is refused, the callback is dropped and
// deliverFailedToShow() reports it.
void RewardedInterstitialAd::show(RewardCallback onReward) {
  if (isDestroyed()) return;
  if (auto c = core()) c->show(self(), std::move(onReward));
}

Reward RewardedInterstitialAd::rewardItem() const {
  auto c = core();
  return c ? c->config().reward : Reward{};
}

}  // namespace mobileads
