// The non-rewarded video waterfall: the interstitial's, with its own units, texts and codes, and
// two differences: it stays at the low tier when all three fail, and at the tier it showed after a
// close. Its show has no gate.
#include "engine/core/world.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/AdmobAdsManagerTiers.h"
#include "game/ads/Constantss.h"
#include "game/ads/PreferenceManager.h"
#include "game/analytics/AdmobGA_Helper.h"
#include "game/analytics/Logging.h"

namespace {

using M = AdmobAdsManager;
using E = AdmobGAEvents;

// Index 0 is high, 1 medium and 2 low, and kTier, videoSlot and videoUnit are read with the same
// number. The interstitial has flags of its own, so the two waterfalls can stand at different
// tiers.
bool* const kFlags[3] = {&M::Video_High_Ecpm, &M::Video_Medium_Ecpm, &M::Video_Low_Ecpm};

// Loaded, no-inventory and closed have a code but no text here, because their log lines are the
// same for all tiers and are written directly in the handlers.
struct TierText {
  const char* loadRequest;
  E loadCode;
  E loadedCode;
  E noInventoryCode;
  const char* displayed;
  E displayedCode;
  E closedCode;
  const char* showCall;
  E showCode;
  const char* willDisplay;
  E willDisplayCode;
};

// The medium and low rows share one displayed text, so in the log just the analytics code tells
// these two apart.
const TierText kTier[3] = {
    {"ZQ >> Admob:vad:LoadRequest_H_ECPM", E::LoadVideoAd_High_ECPM, E::VideoAdLoaded_H_ECPM,
     E::VideoAdNoInventory_H_ECPM, "ZQ >> Admob:vad:Displayed_H_ECPM", E::VideoAdDisplayed_H_ECPM,
     E::VideoAdClosed_High_ECPM, "ZQ >> Admob:vad:ShowCall_H_Ecpm", E::ShowVideoAd_H_ECPM,
     "ZQ >> Admob:vad:WillDisplay", E::VideoAdWillDisplay_H_ECPM},
    {"ZQ >> Admob:vad:LoadRequest_M_ECPM", E::LoadVideoAd_Medium_ECPM, E::VideoAdLoaded_M_ECPM,
     E::VideoAdNoInventory_M_ECPM, "ZQ >> Admob:vad:Displayed", E::VideoAdDisplayed_M_ECPM,
     E::VideoAdClosed_Medium_ECPM, "ZQ >> Admob:vad:ShowCall_M_Ecpm", E::ShowVideoAd_M_ECPM,
     "ZQ >> Admob:vad:WillDisplay_M_Ecpm", E::VideoAdWillDisplay_M_ECPM},
    {"ZQ >> Admob:vad:LoadRequest_L_ECPM", E::LoadVideoAd_Low_ECPM, E::VideoAdLoaded_L_ECPM,
     E::VideoAdNoInventory_L_ECPM, "ZQ >> Admob:vad:Displayed", E::VideoAdDisplayed_L_ECPM,
     E::VideoAdClosed_Low_ECPM, "ZQ >> Admob:vad:ShowCall_L_Ecpm", E::ShowVideoAd_L_ECPM,
     "ZQ >> Admob:vad:WillDisplay_L_Ecpm", E::VideoAdWillDisplay_L_ECPM},
};

// Gives the list of the tier below, or nullptr for low, which has none.
M::TierList* listOf(int tier) {
  return tier == 0 ? &M::videomediumEcpm : tier == 1 ? &M::videoLowEcpm : nullptr;
}
// Must name the same object and method pair that LoadVideo subscribes, or the entry is not found.
void unsubscribe(M& m, int tier) {
  if (M::TierList* l = listOf(tier)) l->unsubscribe({&m, &M::LoadVideo});
}

}  // namespace

bool AdmobAdsManager::IsVideoAdReady() {
  const int k = admob_tiers::current(kFlags);
  if (k < 0) return false;
  const auto& ad = videoSlot(k);
  return ad && ad->isLoaded();
}

// Runs on request and again from the tier lists when videoFailed steps down. It takes the tier
// from the flags, so one method serves all three units.
void AdmobAdsManager::LoadVideo() {
  if (!isAdmobInitialized || IsVideoAdReady() || vAdStatus == AdLoadingStatus::Loading ||
      !PreferenceManager::GetAdsStatus() || Constantss::adsRemoteConfigStatus == "0" ||
      adsStatus == AdType::NOAds || !networkReachable())
    return;
  const int k = admob_tiers::current(kFlags);
  auto* ads = sdk();
  if (k < 0 || !ads) return;
  // The video objects are made by the first load that passes the gate (start-up makes none);
  // until then a show finds nothing loaded.
  for (int t = 0; t < 3; ++t)
    if (!videoSlot(t))
      videoSlot(t) = std::make_shared<mobileads::InterstitialAd>(*ads, videoUnit(t));
  Logging::Log(kTier[k].loadRequest);
  // Example: tier 0 joins videomediumEcpm here. If it fails, videoFailed selects 1 and raises that
  // list, which brings control back to this method, now joining videoLowEcpm. Tier 2 joins
  // nothing, so the chain ends there.
  if (M::TierList* l = listOf(k)) l->subscribe({this, &M::LoadVideo});
  AdmobGA_Helper::GA_Log(kTier[k].loadCode);
  bindVideo(k);
  videoSlot(k)->loadAd(mobileads::AdRequest{});
  vAdStatus = AdLoadingStatus::Loading;
}

void AdmobAdsManager::bindVideo(int tier) {
  const auto& ad = videoSlot(tier);
  if (!ad) return;
  bindFullScreen(*ad, tier, &M::videoLoaded, &M::videoFailed, &M::videoOpened, &M::videoClosed);
}

void AdmobAdsManager::videoLoaded(int k) {
  // Ignores a result from a tier that has since been left, which would otherwise mark the current
  // tier as loaded.
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  vAdStatus = AdLoadingStatus::Loaded;
  Logging::Log("ZQ >> Admob:vad:Loaded");
  AdmobGA_Helper::GA_Log(kTier[k].loadedCode);
  unsubscribe(*this, k);
}

void AdmobAdsManager::videoFailed(int k, const std::string& details) {
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  // Must come before the raise below, since LoadVideo refuses to run while the status is Loading.
  vAdStatus = AdLoadingStatus::NoInventory;
  Logging::Log("ZQ >> Admob:vad:NoInventory :: " + details);
  AdmobGA_Helper::GA_Log(kTier[k].noInventoryCode);
  if (k == 0) {
    // Selected before the raise, so that the listener asks the medium unit and not the one that
    // has just failed.
    admob_tiers::set(kFlags, 1);
    if (videomediumEcpm.size() > 0) videomediumEcpm.raise();
  } else if (k == 1) {
    admob_tiers::set(kFlags, 2);
    if (videoLowEcpm.size() > 0) videoLowEcpm.raise();
  }
  // Low: the video stays at the low tier.
}

// The status and the playing mark are set for an ad of any tier; the displayed text and code are
// reported for the selected tier alone.
void AdmobAdsManager::videoOpened(int k) {
  vAdStatus = AdLoadingStatus::NotLoaded;
  if (admob_tiers::isCurrent(kFlags, k)) {
    Logging::Log(kTier[k].displayed);
    AdmobGA_Helper::GA_Log(kTier[k].displayedCode);
  }
  Constantss::isAdPlaying = true;
}

void AdmobAdsManager::videoClosed(int k) {
  if (admob_tiers::isCurrent(kFlags, k)) {
    // Taken by reference, so the assignment below replaces the object in the slot itself and not a
    // local copy.
    auto& ad = videoSlot(k);
    if (ad) ad->destroy();
    if (auto* ads = sdk()) {
      ad = std::make_shared<mobileads::InterstitialAd>(*ads, videoUnit(k));
      // The replacement object starts without handlers, so they are attached here at once.
      bindVideo(k);
    }
    unsubscribe(*this, k);
  }
  // These last steps run for any tier, so a late close still clears the playing mark. The flags
  // are not touched and no load is started. Example: after a medium ad closes, the next LoadVideo
  // asks tier 1 again.
  vAdStatus = AdLoadingStatus::NotLoaded;
  Logging::Log("ZQ >> Admob:vad:Closed");
  AdmobGA_Helper::GA_Log(kTier[k].closedCode);
  Constantss::isAdPlaying = false;
}

void AdmobAdsManager::ShowVideo() {
  const int k = admob_tiers::current(kFlags);
  if (k < 0) return;
  Logging::Log(kTier[k].showCall);
  AdmobGA_Helper::GA_Log(kTier[k].showCode);
  const auto& ad = videoSlot(k);
  // The show call is already counted, while the will-display code is sent just when an ad is about
  // to be shown. Nothing is loaded from here when the slot has no ad.
  if (!ad || !ad->isLoaded()) return;
  Logging::Log(kTier[k].willDisplay);
  AdmobGA_Helper::GA_Log(kTier[k].willDisplayCode);
  ad->show();
}
