// The interstitial waterfall: high tier first, the next tier at once when a tier has no ad, back
// to the high tier when all three failed or after an ad was shown and closed.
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

// The position in this array is the tier number used throughout: 0 is high, 1 medium, 2 low.
// kTier, listOf and interstitialSlot take the same number, so the order must stay in step with
// them. The pointers lead to static members, so the chosen tier is shared by all instances of the
// manager.
bool* const kFlags[3] = {&M::Interstitial_High, &M::Interstitial_Medium, &M::Interstitial_Low};

// One tier's log lines, each paired with the analytics code sent at the same step. noInventory
// ends in a separator because interstitialFailed appends the error details to it.
struct TierText {
  const char* loadRequest;
  E loadCode;
  const char* loaded;
  E loadedCode;
  const char* noInventory;
  E noInventoryCode;
  const char* displayed;
  E displayedCode;
  const char* closed;
  E closedCode;
  const char* showCall;
  E showCode;
  const char* willDisplay;
  E willDisplayCode;
};

const TierText kTier[3] = {
    {"ZQ >> Admob:iad:LoadRequest_H_Ecpm", E::LoadInterstitialHighAd,
     "ZQ >> Admob:iad:Loaded_H_Ecpm", E::InterstitialAdLoadedHigh,
     "ZQ >> Admob:iad:NoInventory_H_Ecpm :: ", E::InterstitialAdNoInventoryHigh,
     "ZQ >> Admob:iad:Displayed_H_Ecpm", E::InterstitialAdDisplayedHigh,
     "ZQ >> Admob:iad:Closed_H_Ecpm", E::InterstitialAdClosed_High_ECPM,
     "ZQ >> Admob:iad:ShowCall_H_Ecpm", E::ShowInterstitialAdHigh, "ZQ >> Admob:iad:WillDisplay",
     E::InterstitialAdWillDisplayHigh},
    {"ZQ >> Admob:iad:LoadRequest_M_Ecpm", E::LoadInterstitialMediumAd,
     "ZQ >> Admob:iad:Loaded_M_Ecpm", E::InterstitialAdLoadedMedium,
     "ZQ >> Admob:iad:NoInventory_M_Ecpm :: ", E::InterstitialAdNoInventoryMedium,
     "ZQ >> Admob:iad:Displayed_M_Ecpm", E::InterstitialAdDisplayedMedium,
     "ZQ >> Admob:iad:Closed_M_Ecpm", E::InterstitialAdClosed_Medium_ECPM,
     "ZQ >> Admob:iad:ShowCall_M_Ecmp", E::ShowInterstitialAdMedium,
     "ZQ >> Admob:iad:WillDisplay_M_Ecpm", E::InterstitialAdWillDisplayMedium},
    {"ZQ >> Admob:iad:LoadRequest_L_Ecpm", E::LoadInterstitialLowAd,
     "ZQ >> Admob:iad:Loaded_L_Ecpm", E::InterstitialAdLoadedLow,
     "ZQ >> Admob:iad:NoInventory_L_Ecpm :: ", E::InterstitialAdNoInventorylow,
     "ZQ >> Admob:iad:Displayed_L_Ecpm", E::InterstitialAdDisplayedLow,
     "ZQ >> Admob:iad:Closed_L_Ecpm", E::InterstitialAdClosed_Low_ECPM,
     "ZQ >> Admob:iad:ShowCall_L_Ecmp", E::ShowInterstitialAdLow, "ZQ >> Admob:iad:WillDisplay",
     E::InterstitialAdWillDisplayLow},
};

// The list a tier's load subscribed to (high: the second-tier list; medium: the third).
M::TierList* listOf(int tier) {
  // The low tier gets nullptr because no tier follows it, so callers have to test the result
  // before using it.
  return tier == 0 ? &M::mediumECPM : tier == 1 ? &M::lowEcpm : nullptr;
}
// The object and method pair must equal the one LoadInterstitial subscribes, or the entry would
// stay in the list and a later raise would start a load again.
void unsubscribe(M& m, int tier) {
  if (M::TierList* l = listOf(tier)) l->unsubscribe({&m, &M::LoadInterstitial});
}

}  // namespace

// Asks just the selected tier's slot. An ad sitting in another slot does not count until the flags
// point at that tier.
bool AdmobAdsManager::IsInterstitialAdReady() {
  const int k = admob_tiers::current(kFlags);
  if (k < 0) return false;
  const auto& ad = interstitialSlot(k);
  return ad && ad->isLoaded();
}

// Called from outside to start a load, and also by the tier lists when interstitialFailed steps
// down. On both paths the tier comes from the flags and not from an argument, so the flags must be
// right before the call.
void AdmobAdsManager::LoadInterstitial() {
  if (!isAdmobInitialized || IsInterstitialAdReady() || iAdStatus == AdLoadingStatus::Loading ||
      !PreferenceManager::GetAdsStatus() || Constantss::adsRemoteConfigStatus == "0" ||
      adsStatus == AdType::NOAds || !networkReachable())
    return;
  const int k = admob_tiers::current(kFlags);
  if (k < 0) return;
  const auto& ad = interstitialSlot(k);
  if (!ad) return;
  Logging::Log(kTier[k].loadRequest);
  // Subscribing before the request lets a failure find its listener. Example: tier 0 joins
  // mediumECPM; when it fails, the flags move to 1 and mediumECPM is raised, which runs this
  // method again with k = 1, and that run joins lowEcpm.
  if (M::TierList* l = listOf(k)) l->subscribe({this, &M::LoadInterstitial});
  AdmobGA_Helper::GA_Log(kTier[k].loadCode);
  // The handlers have to be attached before loadAd, or the result of the request could arrive with
  // nobody listening.
  bindInterstitial(k);
  ad->loadAd(mobileads::AdRequest{});
  iAdStatus = AdLoadingStatus::Loading;
}

// The tier number is handed over with the handlers, so each event comes back with the tier it
// belongs to even if the flags have moved since.
void AdmobAdsManager::bindInterstitial(int tier) {
  const auto& ad = interstitialSlot(tier);
  if (!ad) return;
  bindFullScreen(*ad, tier, &M::interstitialLoaded, &M::interstitialFailed, &M::interstitialOpened,
                 &M::interstitialClosed);
}

void AdmobAdsManager::interstitialLoaded(int k) {
  // A late result from a tier that is no longer selected must not overwrite the status of the one
  // that is.
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  iAdStatus = AdLoadingStatus::Loaded;
  Logging::Log(kTier[k].loaded);
  AdmobGA_Helper::GA_Log(kTier[k].loadedCode);
  unsubscribe(*this, k);
  admob_tiers::set(kFlags, k);
}

void AdmobAdsManager::interstitialFailed(int k, const std::string& details) {
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  // The status has to leave Loading before a list is raised, because LoadInterstitial returns at
  // once while it still says Loading.
  iAdStatus = AdLoadingStatus::NoInventory;
  Logging::Log(kTier[k].noInventory + details);
  AdmobGA_Helper::GA_Log(kTier[k].noInventoryCode);
  if (k == 0) {
    // The flags move before the raise, since the listener reads them to pick the unit; in the
    // other order it would ask the failed tier again.
    admob_tiers::set(kFlags, 1);
    if (mediumECPM.size() > 0) mediumECPM.raise();
  } else if (k == 1) {
    admob_tiers::set(kFlags, 2);
    if (lowEcpm.size() > 0) lowEcpm.raise();
  } else {
    // All three failed: wait for the next load call, which asks the high unit again.
    admob_tiers::set(kFlags, 0);
  }
}

// The status and the playing mark change for whichever tier opened. The analytics, the log line
// and the unsubscribe are kept for the selected tier.
void AdmobAdsManager::interstitialOpened(int k) {
  iAdStatus = AdLoadingStatus::NotLoaded;
  Constantss::isAdPlaying = true;
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  AdmobGA_Helper::GA_Log(kTier[k].displayedCode);
  Logging::Log(kTier[k].displayed);
  unsubscribe(*this, k);
}

// The playing mark is cleared ahead of the tier test, so a close from a tier that is no longer
// selected still ends the playing state.
void AdmobAdsManager::interstitialClosed(int k) {
  AdmobGA_Helper::GA_Log(kTier[k].closedCode);
  Constantss::isAdPlaying = false;
  iAdStatus = AdLoadingStatus::NotLoaded;
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  // A shown interstitial cannot be loaded again: a fresh object takes its place (its handlers
  // are bound by its first load).
  auto& ad = interstitialSlot(k);
  if (ad) ad->destroy();
  if (auto* ads = sdk())
    ad = std::make_shared<mobileads::InterstitialAd>(*ads, interstitialUnit(k));
  unsubscribe(*this, k);
  Logging::Log(kTier[k].closed);
  // No load starts here. Example: after an ad from tier 2 closes, slot 2 holds a fresh object, the
  // flags select 0, and the next LoadInterstitial asks the high unit.
  admob_tiers::set(kFlags, 0);
}

void AdmobAdsManager::ShowInterstitial() {
  if (!PreferenceManager::GetAdsStatus() || !isAdmobInitialized) return;
  const int k = admob_tiers::current(kFlags);
  if (k < 0) return;
  // Being offline changes just what is reported. An ad that was loaded earlier is still shown
  // without a network.
  if (networkReachable()) {
    Logging::Log(kTier[k].showCall);
    AdmobGA_Helper::GA_Log(kTier[k].showCode);
  } else {
    Logging::Log("ZQ >> Admob:iad:ShowCall:Offline");
    AdmobGA_Helper::GA_Log(E::InterstialOffline);
  }
  const auto& ad = interstitialSlot(k);
  // The show call has been counted by now, so show calls without a matching will-display code are
  // the attempts that found no loaded ad.
  if (!ad || !ad->isLoaded()) return;
  Logging::Log(kTier[k].willDisplay);
  AdmobGA_Helper::GA_Log(kTier[k].willDisplayCode);
  ad->show();
}
