/*
 * Forwards loads and shows of a full-screen ad to the SDK core, whose answers come back through
 * the deliver methods as events.
 */
#include "packages/mobileads/interstitial_ad.h"

#include "packages/mobileads/sdk_core.h"

namespace mobileads {

InterstitialAd::InterstitialAd(MobileAds& sdk, std::string adUnitId)
    : AdObject(sdk, AdFormat::Interstitial, std::move(adUnitId)) {}

void InterstitialAd::loadAd(const AdRequest& request) {
  requestLoad(request);
}

void InterstitialAd::show() {
  if (isDestroyed()) return;
  if (auto c = core()) c->show(self());
}

}  // namespace mobileads
