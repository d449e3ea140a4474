// A full-screen interstitial ad for one ad unit.
#pragma once

#include "packages/mobileads/ad_object.h"

namespace mobileads {

class InterstitialAd : public AdObject {
 public:
  InterstitialAd(MobileAds& sdk, std::string adUnitId);

  // Requests an ad; its outcome arrives as onAdLoaded or onAdFailedToLoad.
  void loadAd(const AdRequest& request);
  // Opens the loaded ad (onAdOpening); the player closes it (onAdClosed). Shown when not loaded,
  // or while another ad is open, it reports onAdFailedToShow.
  void show();

  AdEvent<AdEventArgs> onAdLoaded;
  AdEvent<AdFailedToLoadEventArgs> onAdFailedToLoad;
  AdEvent<AdEventArgs> onAdOpening;
  AdEvent<AdEventArgs> onAdClosed;
  AdEvent<AdErrorEventArgs> onAdFailedToShow;
  AdEvent<AdValueEventArgs> onPaidEvent;

 private:
  void deliverLoaded() override { onAdLoaded.raise(*this, {}); }
  void deliverFailedToLoad(const LoadAdError& e) override { onAdFailedToLoad.raise(*this, {e}); }
  void deliverOpened() override { onAdOpening.raise(*this, {}); }
  void deliverClosed() override { onAdClosed.raise(*this, {}); }
  void deliverFailedToShow(const AdError& e) override { onAdFailedToShow.raise(*this, {e}); }
  void deliverPaid(const AdValue& v) override { onPaidEvent.raise(*this, {v}); }
};

}  // namespace mobileads
