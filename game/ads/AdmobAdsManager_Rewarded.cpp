// The rewarded formats. The rewarded video is a three-tier waterfall that stays on the tier that
// last succeeded, reloads as soon as an ad closes and is offered on every device and install (it
// ignores the ads switch and the memory check). The rewarded interstitial is a single unit whose
// reward is paid when the player dismisses it.
#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/AdmobAdsManagerTiers.h"
#include "game/ads/Constantss.h"
#include "game/analytics/AdmobGA_Helper.h"
#include "game/analytics/Logging.h"
#include "game/state/PrefKeys.h"

namespace {

using M = AdmobAdsManager;
using E = AdmobGAEvents;

// Index 0 is high, 1 medium and 2 low, in step with kTier, rewardedSlot and rewardedUnit. These
// flags are separate from the other formats', so each waterfall moves on its own.
bool* const kFlags[3] = {&M::RewardVideo_High_ECPM, &M::RewardVideo_Medium_Ecpm,
                         &M::RewardVideo_Low_Ecpm};

// Texts and analytics codes for one tier. Compared with the interstitial's table it adds a reward
// pair, used when the SDK reports that the player earned the reward.
struct TierText {
  const char* loadRequest;
  E loadCode;
  const char* loaded;
  E loadedCode;
  const char* noInventory;
  E noInventoryCode;
  const char* displayed;
  E displayedCode;
  const char* reward;
  E rewardCode;
  const char* closed;
  E closedCode;
  const char* showCall;
  E showCode;
  const char* willDisplay;
  E willDisplayCode;
};

const TierText kTier[3] = {
    {"ZQ >> Admob:rad:LoadRequest_H_Ecpm", E::LoadRewardedAd_H_Ecpm,
     "ZQ >> Admob:rad:Loaded_H_Ecpm", E::RewardedAdLoaded_H_Ecpm,
     "ZQ >> Admob:rad:NoInventory_H_Ecpm :: ", E::RewardedAdNoInventory_H_ECPM,
     "ZQ >> Admob:rad:Displayed_H_Ecpm", E::RewardedAdDisplayed_H_Ecpm,
     "ZQ >> give reward to user after watching rAd_H_Ecpm", E::RewardedAdReward_H_ECPM,
     "ZQ >> Admob:rad:Closed_H_Ecpm", E::RewardedAdClosed_H_ECPM, "ZQ >> Admob:rad:ShowCall",
     E::ShowRewardedAd_H_Ecpm, "ZQ >> Admob:rad:WillDisplay", E::RewardedAdWillDisplay_H_Ecpm},
    {"ZQ >> Admob:rad:LoadRequest_M_Ecpm", E::LoadRewardedAd_M_Ecpm,
     "ZQ >> Admob:rad:Loaded_M_Ecpm", E::RewardedAdLoaded_M_Ecpm,
     "ZQ >> Admob:rad:NoInventory_M_Ecpm :: ", E::RewardedAdNoInventory_M_ECPM,
     "ZQ >> Admob:rad:Displayed_M_Ecpm", E::RewardedAdDisplayed_M_Ecpm,
     "ZQ >> give reward to user after watching rAd_M_Ecpm", E::RewardedAdReward_M_ECPM,
     "ZQ >> Admob:rad:Closed", E::RewardedAdClosed_M_ECPM, "ZQ >> Admob:rad:ShowCall_M_Ecpm",
     E::ShowRewardedAd_M_Ecpm, "ZQ >> Admob:rad:WillDisplay_M_Ecpm",
     E::RewardedAdWillDisplay_M_Ecpm},
    {"ZQ >> Admob:rad:LoadRequest_L_Ecpm", E::LoadRewardedAd_L_Ecpm,
     "ZQ >> Admob:rad:Loaded_L_Ecpm", E::RewardedAdLoaded_L_Ecpm,
     "ZQ >> Admob:rad:NoInventory_L_Ecpm :: ", E::RewardedAdNoInventory_L_ECPM,
     "ZQ >> Admob:rad:Displayed_L_ecpm", E::RewardedAdDisplayed_L_Ecpm,
     "ZQ >> give reward to user after watching rAd_L_Ecpm", E::RewardedAdReward_L_ECPM,
     "ZQ >> Admob:rad:Closed_L_Ecpm", E::RewardedAdClosed_L_ECPM, "ZQ >> Admob:rad:ShowCall_L_Ecpm",
     E::ShowRewardedAd_L_Ecpm, "ZQ >> Admob:rad:WillDisplay_L_Ecpm",
     E::RewardedAdWillDisplay_L_Ecpm},
};

}  // namespace

// ---- rewarded video ----

bool AdmobAdsManager::IsRewardedAdReady() {
  // A negative index means that no tier is selected, and it must be caught before it is used to
  // pick a slot.
  const int k = admob_tiers::current(kFlags);
  if (k < 0) return false;
  const auto& ad = rewardedSlot(k);
  return ad && ad->isLoaded();
}

// Started from outside, by rewardedClosed, and by the two tier lists after a failure. The remote
// setting "0" still stops it, although the ads switch is not consulted.
void AdmobAdsManager::LoadRewardedVideo() {
  if (!isAdmobInitialized || IsRewardedAdReady() || rAdStatus == AdLoadingStatus::Loading ||
      Constantss::adsRemoteConfigStatus == "0" || !networkReachable())
    return;
  const int k = admob_tiers::current(kFlags);
  if (k < 0 || !rewardedSlot(k)) return;
  // Subscribing and unsubscribing match on this object and method pair, so rewardedUnsubscribe
  // builds the same one.
  const TierList::Subscription self{this, &M::LoadRewardedVideo};
  // A load listens to the list of the tier below it and leaves the other one. Example: tier 0
  // fails and raises RewardVideoMediumECPM; this method runs again with k = 1, leaves that list
  // and joins RewardVideoLowECPM. The list is therefore changed while its own raise is under way,
  // which raise has to tolerate. Tier 2 has nothing below it and changes neither list.
  if (k == 0) {
    RewardVideoMediumECPM.subscribe(self);
    RewardVideoLowECPM.unsubscribe(self);
  } else if (k == 1) {
    RewardVideoMediumECPM.unsubscribe(self);
    RewardVideoLowECPM.subscribe(self);
  }
  Logging::Log(kTier[k].loadRequest);
  AdmobGA_Helper::GA_Log(kTier[k].loadCode);
  // Binding comes before loadAd so that the result finds its handlers. It is done per load because
  // rewardedClosed puts a new object without handlers in the slot.
  if (k == 0) BindRewardedEvents();
  if (k == 1) BindRewardedEvents2();
  if (k == 2) BindRewardedEvents3();
  rewardedSlot(k)->loadAd(mobileads::AdRequest{});
  // Further loads are refused until a handler for this tier moves the status on.
  rAdStatus = AdLoadingStatus::Loading;
}

void AdmobAdsManager::BindRewardedEvents2() {
  Logging::Log("ZQ >>BindRewarded2");
  bindRewarded(1);
}

// Attaches the four events shared with the other full-screen formats through bindFullScreen, then
// the two that the rewarded video needs besides. Without an SDK object the method stops after the
// first four.
void AdmobAdsManager::bindRewarded(int tier) {
  const auto& ad = rewardedSlot(tier);
  if (!ad) return;
  bindFullScreen(*ad, tier, &M::rewardedLoaded, &M::rewardedFailed, &M::rewardedOpened,
                 &M::rewardedClosed);
  auto* ads = sdk();
  if (!ads) return;
  using namespace mobileads;
  // The handler goes through onMainThread because it changes shared state. The tier is captured by
  // value, so the event keeps the number it was bound with.
  ad->onAdFailedToShow += admob_tiers::onMainThread<AdErrorEventArgs>(
      this, ads, [tier](M& m, const AdErrorEventArgs&) { m.rewardedFailedToShow(tier); });
  ad->onUserEarnedReward += admob_tiers::onMainThread<Reward>(
      this, ads, [tier](M& m, const Reward&) { m.rewardedEarned(tier); });
}

// Tier 0 waits on the medium list and tier 1 on the low list, mirroring the subscriptions in
// LoadRewardedVideo. For tier 2 the call does nothing.
void AdmobAdsManager::rewardedUnsubscribe(int tier) {
  const TierList::Subscription self{this, &M::LoadRewardedVideo};
  if (tier == 0) RewardVideoMediumECPM.unsubscribe(self);
  if (tier == 1) RewardVideoLowECPM.unsubscribe(self);
}

void AdmobAdsManager::rewardedLoaded(int k) {
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  // Once an ad has arrived the next tier is not needed, so a later raise of that list must not
  // start another load.
  rewardedUnsubscribe(k);
  rAdStatus = AdLoadingStatus::Loaded;
  Logging::Log(kTier[k].loaded);
  AdmobGA_Helper::GA_Log(kTier[k].loadedCode);
}

// Steps down one tier and raises that tier's list, whose listener is LoadRewardedVideo. If all
// tiers fail the flags go 0, 1, 2 and stay at 2 with the status NoInventory, which does not block
// a later load.
void AdmobAdsManager::rewardedFailed(int k, const std::string& details) {
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  rAdStatus = AdLoadingStatus::NoInventory;
  Logging::Log(kTier[k].noInventory + details);
  AdmobGA_Helper::GA_Log(kTier[k].noInventoryCode);
  if (k == 0) {
    // The tier must change before the raise, because the load that follows reads the flags to
    // choose its unit.
    admob_tiers::set(kFlags, 1);
    if (RewardVideoMediumECPM.size() > 0) RewardVideoMediumECPM.raise();
  } else if (k == 1) {
    admob_tiers::set(kFlags, 2);
    if (RewardVideoLowECPM.size() > 0) RewardVideoLowECPM.raise();
  }
  // Low: the format stays at the low tier until a later close or start-up loads again.
}

void AdmobAdsManager::rewardedOpened(int k) {
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  rewardedUnsubscribe(k);
  rAdStatus = AdLoadingStatus::NotLoaded;
  Logging::Log(kTier[k].displayed);
  AdmobGA_Helper::GA_Log(kTier[k].displayedCode);
}

// The status is reset, but the tier and the object in the slot stay as they are, and no new load
// is started here.
void AdmobAdsManager::rewardedFailedToShow(int k) {
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  rAdStatus = AdLoadingStatus::NotLoaded;
  Logging::Log("ZQ >> Admob:rad:FailedToShow");
}

void AdmobAdsManager::rewardedEarned(int k) {
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  Logging::Log(kTier[k].reward);
  // The reward is paid on the SDK's earned event and not on closing, so a player who closes early
  // gets nothing. An empty delegate is skipped. NotifyReward is not cleared afterwards; it holds
  // until the next show call replaces it.
  if (NotifyReward) NotifyReward();
  AdmobGA_Helper::GA_Log(kTier[k].rewardCode);
  rewardedUnsubscribe(k);
}

// The flags are left alone, so the reload asks the tier that was just shown. Example: after a
// medium ad closes, tier 1 is asked again, and if that fails the load falls to tier 2.
void AdmobAdsManager::rewardedClosed(int k) {
  if (!admob_tiers::isCurrent(kFlags, k)) return;
  rewardedUnsubscribe(k);
  rAdStatus = AdLoadingStatus::NotLoaded;
  Logging::Log(kTier[k].closed);
  AdmobGA_Helper::GA_Log(kTier[k].closedCode);
  // The shown ad is dropped (not destroyed) and a fresh one for the same unit is loaded at once.
  if (auto* ads = sdk())
    rewardedSlot(k) = std::make_shared<mobileads::RewardedAd>(*ads, rewardedUnit(k));
  // This has to follow the replacement of the object and the reset of the status:
  // LoadRewardedVideo returns early if the slot still holds a loaded ad or the status says
  // Loading.
  LoadRewardedVideo();
}

void AdmobAdsManager::resetShowing2XRewarded() {
  auto* prefs = eng::world().service<eng::PreferenceStore>();
  // A missing key reads as 0, so the store is written just when the value is really 1. Without a
  // preference service nothing happens.
  if (prefs && prefs->get(PrefKeys::Showing2XRewarded, 0) == 1)
    prefs->set(PrefKeys::Showing2XRewarded, 0);
}

void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate _delegate) {
  const int k = admob_tiers::current(kFlags);
  if (k < 0) return;
  Logging::Log(kTier[k].showCall);
  // The delegate is stored before the check for a loaded ad, so a call that shows nothing still
  // replaces the previous one. NotifyReward is static and shared with the rewarded interstitial,
  // so the latest show call of either format decides who is notified.
  NotifyReward = std::move(_delegate);
  AdmobGA_Helper::GA_Log(kTier[k].showCode);
  // Before start-up has made the rewarded objects there is nothing to show: as when not loaded.
  const auto& ad = rewardedSlot(k);
  if (!ad || !ad->isLoaded()) return;
  Logging::Log(kTier[k].willDisplay);
  AdmobGA_Helper::GA_Log(kTier[k].willDisplayCode);
  ad->show();
  // Reached just when show was called; a call that found no loaded ad leaves the preference
  // untouched.
  resetShowing2XRewarded();
}

void AdmobAdsManager::ShowRewardedVideoBtnEvent() {
  // The delegate stays in NotifyReward long after this call returns, so it holds a handle instead
  // of a bare this, and does nothing if the manager is gone by then.
  eng::Handle<AdmobAdsManager> self(this);
  ShowRewardedVideo([self] {
    if (AdmobAdsManager* m = self.get()) m->EventGiveReward();
  });
}

void AdmobAdsManager::EventGiveReward() {
  Logging::Log("Reward Successfully Given!");
}

// ---- rewarded interstitial ----

bool AdmobAdsManager::IsRewardedInterstitialAdReady() {
  // The object alone is not enough, because it stays in place after being shown. The flag is set
  // by adLoadCallback and cleared when the ad is presented.
  return rewardedInterstitialAd && rewardedInterstitialLoaded;
}

void AdmobAdsManager::LoadRewardedInterstitial() {
  if (!isAdmobInitialized || IsRewardedInterstitialAdReady() ||
      riAdStatus == AdLoadingStatus::Loading || Constantss::adsRemoteConfigStatus == "0") {
    Logging::Log("ZQ >> Returning from Loading Rewarded Interstitial");
    // Tells the causes of the refusal apart: True means an ad is already waiting, False means that
    // one of the other three conditions stopped the load.
    Logging::Log(std::string("ZQ >> The Value of IsRewardedInterstitialAdReady is: ") +
                 (IsRewardedInterstitialAdReady() ? "True" : "False"));
    return;
  }
  if (!networkReachable()) return;
  auto* ads = sdk();
  if (!ads) return;
  Logging::Log("ZQ >> Admob:riad:LoadRequest");
  AdmobGA_Helper::GA_Log(E::LoadRewardedInterstitialAd);
  // The completion arrives on the SDK thread; like every ad event it is handed to the main
  // thread before it touches any state.
  eng::Handle<AdmobAdsManager> self(this);
  // Unlike the rewarded video, there is no object to bind beforehand: the SDK creates the ad and
  // delivers it, or an error, to this callback.
  mobileads::RewardedInterstitialAd::load(
      *ads, ADMOB_ID->ADMOB_REWARDED_INTERSTITIAL_AD_ID, mobileads::AdRequest{},
      [self, ads](std::shared_ptr<mobileads::RewardedInterstitialAd> ad,
                  const std::optional<mobileads::LoadAdError>& error) {
        if (!self) return;
        // The handle is tested again inside the queued step, because the manager can be destroyed
        // between the SDK's call and the next update.
        ads->eventExecutor().executeInUpdate([self, ad, error] {
          if (AdmobAdsManager* m = self.get()) m->adLoadCallback(ad, error);
        });
      });
  riAdStatus = AdLoadingStatus::Loading;
}

// An error and a missing ad are treated alike. On failure the previous ad object and the loaded
// flag are left as they were.
void AdmobAdsManager::adLoadCallback(std::shared_ptr<mobileads::RewardedInterstitialAd> ad,
                                     const std::optional<mobileads::LoadAdError>& error) {
  if (error || !ad) {
    // A failed load must not leave the format refusing every later load as still loading.
    riAdStatus = AdLoadingStatus::NoInventory;
    return;
  }
  rewardedInterstitialAd = std::move(ad);
  // Binds through the member, because the parameter is empty once it has been moved from.
  bindRewardedInterstitial(rewardedInterstitialAd);
  Logging::Log("ZQ >> Admob:riad:Loaded");
  // Success does not change riAdStatus, so this flag, and not the status, tells that an ad is
  // ready. The status leaves Loading when the ad is presented, dismissed or fails to present.
  rewardedInterstitialLoaded = true;
}

void AdmobAdsManager::bindRewardedInterstitial(
    const std::shared_ptr<mobileads::RewardedInterstitialAd>& ad) {
  auto* ads = sdk();
  if (!ads) return;
  using namespace mobileads;
  eng::Handle<AdmobAdsManager> self(this);
  // Each handler writes its first line at once, on the SDK's thread, then hands its action over.
  auto handler = [self, ads](const char* atOnce, std::function<void(M&)> act) {
    return [self, ads, atOnce, act](AdObject&, const auto&) {
      Logging::Log(atOnce);
      if (!self || !act) return;
      ads->eventExecutor().executeInUpdate([self, act] {
        if (M* m = self.get()) act(*m);
      });
    };
  };
  ad->onAdFailedToPresentFullScreenContent +=
      handler("Rewarded interstitial ad has failed to present.", [](M&) {
        riAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log("ZQ >> Admob:riad:FailedToShow");
      });
  ad->onAdDidPresentFullScreenContent +=
      handler("Rewarded interstitial ad has presented.", [](M& m) {
        riAdStatus = AdLoadingStatus::NotLoaded;
        // From here on the ready check says no, and together with the NotLoaded status this lets
        // the next ad be requested while this one is on screen.
        m.rewardedInterstitialLoaded = false;
        Logging::Log("ZQ >> Admob:riad:Displayed");
        AdmobGA_Helper::GA_Log(E::RewardedInterstitialAdDisplayed);
      });
  ad->onAdDidDismissFullScreenContent +=
      handler("Rewarded interstitial ad has dismissed presentation.", [ads](M& m) {
        riAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log("ZQ >> Admob:riad:Closed");
        AdmobGA_Helper::GA_Log(E::RewardedInterstitialAdClosed);
        eng::Handle<AdmobAdsManager> again(&m);
        // The payment is queued as a separate step after the closing work. The manager may go away
        // between the two, hence the second handle and its test.
        ads->eventExecutor().executeInUpdate([again] {
          if (!again) return;
          Logging::Log("ZQ >> give reward to user after watching riAd");
          if (NotifyReward) NotifyReward();
          AdmobGA_Helper::GA_Log(E::RewardedInterstitialAdReward);
        });
      });
  // With no action the handler writes its log line and stops, and nothing is queued for the main
  // thread.
  ad->onPaidEvent += handler("Rewarded interstitial ad has received a paid event.", nullptr);
}

void AdmobAdsManager::ShowRewardedInterstitialAd(RewardUserDelegate _delegate) {
  Logging::Log("ZQ >> Admob:riad:ShowCall");
  // Stored before the test for an ad, as in ShowRewardedVideo; the dismiss handler calls it later.
  NotifyReward = std::move(_delegate);
  AdmobGA_Helper::GA_Log(E::ShowRewardedInterstitialAd);
  if (!rewardedInterstitialAd) return;
  Logging::Log("ZQ >> Admob:riad:WillDisplay");
  AdmobGA_Helper::GA_Log(E::RewardedInterstitialAdWillDisplay);
  eng::Handle<AdmobAdsManager> self(this);
  rewardedInterstitialAd->show([self](const mobileads::Reward& reward) {
    if (AdmobAdsManager* m = self.get()) m->userEarnedRewardCallback(reward);
  });
  resetShowing2XRewarded();
}

// The dismiss handler already calls NotifyReward, so calling it here as well would pay twice for
// one viewing.
void AdmobAdsManager::userEarnedRewardCallback(const mobileads::Reward& /*reward*/) {}
