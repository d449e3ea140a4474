// Shared by the AdmobAdsManager sources: tier flags as arrays, and the hand-over of an SDK event
// to the main thread.
#pragma once

#include <functional>

#include "engine/core/handle.h"
#include "game/ads/AdmobAdsManager.h"
#include "packages/mobileads/mobile_ads.h"

namespace admob_tiers {

using Flags = bool* const[3];

// The first set flag in the order high, medium, low; -1 when none is set.
inline int current(const Flags& flags) {
  for (int k = 0; k < 3; ++k)
    if (*flags[k]) return k;
  return -1;
}
// Sets tier `k` alone.
inline void set(const Flags& flags, int k) {
  for (int i = 0; i < 3; ++i) *flags[i] = i == k;
}
inline bool isCurrent(const Flags& flags, int k) {
  return *flags[k];
}

// An ad event handler: on the SDK's thread it only hands `act(manager, args)` to the event
// executor. Nothing runs once the manager is gone. Handlers run only while the SDK thread does,
// that is while `sdk` exists.
template <class Args, class Act>
auto onMainThread(AdmobAdsManager* manager, mobileads::MobileAds* sdk, Act act) {
  eng::Handle<AdmobAdsManager> self(manager);
  return [self, sdk, act](mobileads::AdObject&, const Args& args) {
    if (!self) return;
    sdk->eventExecutor().executeInUpdate([self, act, args] {
      if (AdmobAdsManager* m = self.get()) act(*m, args);
    });
  };
}

}  // namespace admob_tiers

template <class Ad>
void AdmobAdsManager::bindFullScreen(Ad& ad, int tier, void (AdmobAdsManager::*loaded)(int),
                                     void (AdmobAdsManager::*failed)(int, const std::string&),
                                     void (AdmobAdsManager::*opened)(int),
                                     void (AdmobAdsManager::*closed)(int)) {
  auto* ads = sdk();
  if (!ads) return;
  using namespace mobileads;
  using M = AdmobAdsManager;
  ad.onAdLoaded += admob_tiers::onMainThread<AdEventArgs>(
      this, ads, [tier, loaded](M& m, const AdEventArgs&) { (m.*loaded)(tier); });
  ad.onAdFailedToLoad += admob_tiers::onMainThread<AdFailedToLoadEventArgs>(
      this, ads, [tier, failed](M& m, const AdFailedToLoadEventArgs& a) {
        (m.*failed)(tier, a.loadAdError.toString());
      });
  ad.onAdOpening += admob_tiers::onMainThread<AdEventArgs>(
      this, ads, [tier, opened](M& m, const AdEventArgs&) { (m.*opened)(tier); });
  ad.onAdClosed += admob_tiers::onMainThread<AdEventArgs>(
      this, ads, [tier, closed](M& m, const AdEventArgs&) { (m.*closed)(tier); });
}
