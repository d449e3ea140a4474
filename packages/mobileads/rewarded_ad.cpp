/*
 * Passes load and show on to the core; when core() gives none, show() does nothing and
 * rewardItem() returns a default Reward.
 */
#include "packages/mobileads/rewarded_ad.h"

#include "packages/mobileads/sdk_core.h"

namespace mobileads {

RewardedAd::RewardedAd(MobileAds& sdk, std::string adUnitId)
    : AdObject(sdk, AdFormat::Rewarded, std::move(adUnitId)) {}

void RewardedAd::loadAd(const AdRequest& request) {
  requestLoad(request);
}

void RewardedAd::show() {
  if (isDestroyed()) return;
  if (auto c = core()) c->show(self());
}

Reward RewardedAd::rewardItem() const {
  auto c = core();
  return c ? c->config().reward : Reward{};
}

}  // namespace mobileads
