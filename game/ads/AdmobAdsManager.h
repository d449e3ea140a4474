// The game's ad back end: every ad format on top of the mobile ads SDK, each served from three ad
// units ordered by expected revenue (high, medium and low eCPM tier) and tried in that order; the
// rewarded interstitial has a single unit.
//
// Lifetime. One manager lives in the first scene and survives every scene load; a manager created
// later destroys its own scene object. It checks the device's memory on creation (more than 1024
// MB: ads), initializes the SDK when it starts, and creates the first ad objects and loads when
// the SDK reports a usable adapter.
//
// Threads. The SDK calls the ad event handlers on a thread of its own; every handler only hands an
// action to the SDK's event executor, which runs it on the main thread in the frame's update, so
// all ad state changes there. The initialization-complete callback is the one exception: it acts
// at once, on the SDK thread. It is safe because the SDK runs its callbacks while the main thread
// waits in the frame's delivery phase (see packages/mobileads/sdk_core.h), so the two never touch
// the manager at the same time, and the next-tier lists it changes are replaced by
// compare-and-swap. Handlers and actions that outlive the manager do nothing.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "game/ads/AdmobId.h"
#include "game/ads/MediationHandler.h"
#include "game/ads/NextTierList.h"
#include "game/analytics/AdmobGAEvents.h"
#include "packages/mobileads/banner_view.h"
#include "packages/mobileads/interstitial_ad.h"
#include "packages/mobileads/rewarded_ad.h"
#include "packages/mobileads/rewarded_interstitial_ad.h"

namespace mobileads {
class MobileAds;
class InitializationStatus;
}  // namespace mobileads

class AdmobAdsManager : public MediationHandler {
 public:
  using TierList = NextTierList<AdmobAdsManager>;
  // The callback types of the fourteen next-tier lists (each a subscription of a load operation).
  using MediumECPM = TierList::Subscription;
  using LowECPM = TierList::Subscription;
  using VideoMediumECPM = TierList::Subscription;
  using VideoLowECPM = TierList::Subscription;
  using SmallBannerMediumEcpm = TierList::Subscription;
  using SmallBannerLowECPM = TierList::Subscription;
  using SmallAdaptiveBannerMediumECPM = TierList::Subscription;
  using SmallAdaptiveBannerLowECPM = TierList::Subscription;
  using SmallSmartBannerMediumECPM = TierList::Subscription;
  using SmallSmartBannerLowECPM = TierList::Subscription;
  using MediumBannerMediumECPM = TierList::Subscription;
  using MediumBannerLowECPM = TierList::Subscription;
  using RewardVideoMediumEcpm = TierList::Subscription;
  using RewardVideoLowEcpm = TierList::Subscription;

  // The four banner kinds (one implementation; their differences are data, see the .cpp).
  enum class Banner { Small = 0, SmallAdaptive = 1, SmallSmart = 2, Medium = 3 };

  AdmobAdsManager();
  ~AdmobAdsManager() override;

  // ---- configuration, authored in the scene ----
  bool enableTestAds = false;
  AdmobId AndroidAdmob_ID;
  AdmobId TestAdmob_ID;

  // ---- run-time state ----
  // The record in use: TestAdmob_ID or AndroidAdmob_ID itself (not a copy), chosen on creation.
  AdmobId* ADMOB_ID;
  bool isAdmobInitialized = false;
  bool isAdmobBannerInitialized = false;
  bool isSmallAdaptiveBannerLoaded = false;
  bool isSmallSmartBannerLoaded = false;

  // Interstitial objects, high, medium and low tier.
  std::shared_ptr<mobileads::InterstitialAd> interstitial, interstitial2, interstitial3;
  // Non-rewarded video objects (interstitial ad objects of the video units).
  std::shared_ptr<mobileads::InterstitialAd> videoAd, videoAd2, videoAd3;
  // Rewarded video objects.
  std::shared_ptr<mobileads::RewardedAd> rewardBasedVideoHighEcpm, rewardBasedVideoMediumEcpm,
      rewardBasedVideoLowEcpm;
  // The rewarded interstitial, once a load has completed.
  std::shared_ptr<mobileads::RewardedInterstitialAd> rewardedInterstitialAd;
  bool rewardedInterstitialLoaded = false;
  // Banner views per kind and tier; empty until the tier's first load.
  std::shared_ptr<mobileads::BannerView> SmallBanner_High_ECPM, SmallBanner_Medium_ECPM,
      SmallBanner_Low_ECPM;
  std::shared_ptr<mobileads::BannerView> SmallAdaptiveBannerhighEcpm, SmallAdaptiveBannerMediumEcpm,
      SmallAdaptiveBannerLowEcpm;
  std::shared_ptr<mobileads::BannerView> SmallSmartBannerHighEcpm, SmallSmartBannermediumEcpm,
      SmallSmartBannerLowEcpm;
  std::shared_ptr<mobileads::BannerView> MediumBannerHighEcpm, MediumBannerMediumEcpm,
      MediumBannerLowEcpm;

  // ---- class-level state ----
  static eng::Handle<AdmobAdsManager> instance;
  // Tier flags: exactly one of each format's three is set; it names the current tier.
  static bool Interstitial_High, Interstitial_Medium, Interstitial_Low;
  static bool Video_High_Ecpm, Video_Medium_Ecpm, Video_Low_Ecpm;
  static bool SmallBanner_High_Ecpm, SmallBanner_Medium_Ecpm, SmallBanner_LowEcpm;
  static bool smallAdaptiveBanner_High_Ecpm, SmallAdaptiveBanner_Medium_Ecpm,
      SmallAdaptiveBanner_Low_Ecpm;
  static bool SmallSmartBanner_High_Ecpm, SmallSmartBanner_Medium_Ecpm, SmallSmartBanner_Low_Ecpm;
  static bool MediumBanner_High_Ecpm, MediumBanner_Medium_Ecpm, MediumBanner_Low_Ecpm;
  static bool RewardVideo_High_ECPM, RewardVideo_Medium_Ecpm, RewardVideo_Low_Ecpm;
  // Next-tier lists: the second-tier list is raised when the high tier fails, the third-tier
  // list when the medium tier fails.
  static TierList mediumECPM, lowEcpm;
  static TierList videomediumEcpm, videoLowEcpm;
  static TierList SmallBannerMediumECPM, SmallBannerLowEcpm;
  static TierList SmallAdaptivebannerMediumEcpm, SmallAdaptivebannerLowEcpm;
  static TierList SmallsmartBannermediumEcpm, SmallsmartBannerLowEcpm;
  static TierList MediumbannerMediumEcpm, MediumbannerLowEcpm;
  static TierList RewardVideoMediumECPM, RewardVideoLowECPM;
  static bool isSmallBannerLoaded;
  static bool isMediumBannerLoaded;
  // The reward callback of the most recent rewarded show (either rewarded format).
  static RewardUserDelegate NotifyReward;

  // ---- lifecycle ----
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  void Init();
  void MediationAdapterConsent(const std::string& AdapterClassname);
  void CreateAdsObjects();
  // The SDK's initialization-complete callback (runs at once on the SDK thread).
  void OnInitializationComplete(const mobileads::InitializationStatus& status);

  // ---- the contract ----
  bool IsRewardedAdReady() override;
  bool IsRewardedInterstitialAdReady() override;
  bool IsMediumBannerReady() override { return isMediumBannerLoaded; }
  bool IsSmallBannerReady() override { return isSmallBannerLoaded; }
  bool IsSmallAdaptiveBannerReady() override { return isSmallAdaptiveBannerLoaded; }
  bool IsSmallSmartBannerReady() override { return isSmallSmartBannerLoaded; }
  bool IsVideoAdReady() override;
  bool IsInterstitialAdReady() override;
  void LoadSmallBanner() override { loadBanner(Banner::Small); }
  void LoadMediumBanner() override { loadBanner(Banner::Medium); }
  void LoadSmallAdaptiveBanner() override { loadBanner(Banner::SmallAdaptive); }
  void LoadInterstitial() override;
  void LoadVideo() override;
  void LoadRewardedVideo() override;
  void LoadRewardedInterstitial() override;
  void ShowInterstitial() override;
  void ShowVideo() override;
  void ShowSmallBanner(mobileads::AdPosition pos) override { showBanner(Banner::Small, pos); }
  void ShowSmallAdaptiveBanner(mobileads::AdPosition pos) override {
    showBanner(Banner::SmallAdaptive, pos);
  }
  void ShowSmallSmartBanner(mobileads::AdPosition pos) override {
    showBanner(Banner::SmallSmart, pos);
  }
  void ShowMediumBanner(mobileads::AdPosition pos) override { showBanner(Banner::Medium, pos); }
  void HideSmallBannerEvent() override { hideBanner(Banner::Small); }
  void HideSmallAdaptiveBannerEvent() override { hideBanner(Banner::SmallAdaptive); }
  void HideSmallSmartBannerEvent() override { hideBanner(Banner::SmallSmart); }
  void HideMediumBannerEvent() override { hideBanner(Banner::Medium); }
  void ShowRewardedVideo(RewardUserDelegate _delegate) override;
  void ShowRewardedInterstitialAd(RewardUserDelegate _delegate) override;

  // The small smart banner's load (not in the contract).
  void LoadSmallSmartBanner() { loadBanner(Banner::SmallSmart); }

  // ---- rewarded ----
  // For a scene button: a rewarded video that pays through EventGiveReward.
  void ShowRewardedVideoBtnEvent();
  void EventGiveReward();
  // The completion of a rewarded interstitial load (main thread); `error` is empty on success.
  void adLoadCallback(std::shared_ptr<mobileads::RewardedInterstitialAd> ad,
                      const std::optional<mobileads::LoadAdError>& error);
  // The reward callback the rewarded interstitial's show hands to the SDK; the reward itself is
  // paid on dismissal.
  void userEarnedRewardCallback(const mobileads::Reward& reward);

  // ---- bindings: subscribe a tier's handlers to its ad object's events ----
  void BindIntertitialEvents() { bindInterstitial(0); }
  void BindIntertitial2Events() { bindInterstitial(1); }
  void BindIntertitial3Events() { bindInterstitial(2); }
  void BindVideoEvents() { bindVideo(0); }
  void BindVideo2Events() { bindVideo(1); }
  void BindVideo3Events() { bindVideo(2); }
  void BindRewardedEvents() { bindRewarded(0); }
  void BindRewardedEvents2();
  void BindRewardedEvents3() { bindRewarded(2); }
  void BindSmallBannerEvents() { bindBanner(Banner::Small, 0); }
  void BindSmallBannerEvents2() { bindBanner(Banner::Small, 1); }
  void BindSmallBannerEvents3() { bindBanner(Banner::Small, 2); }
  void BindSmallAdaptiveBannerEvents() { bindBanner(Banner::SmallAdaptive, 0); }
  void BindSmallAdaptiveBannerEvents2() { bindBanner(Banner::SmallAdaptive, 1); }
  void BindSmallAdaptiveBannerEvents3() { bindBanner(Banner::SmallAdaptive, 2); }
  void BindSmallSmartBannerEvents() { bindBanner(Banner::SmallSmart, 0); }
  void BindSmallSmartBannerEvents2() { bindBanner(Banner::SmallSmart, 1); }
  void BindSmallSmartBannerEvents3() { bindBanner(Banner::SmallSmart, 2); }
  void BindMediumBannerEvents() { bindBanner(Banner::Medium, 0); }
  void BindMediumBannerEvents2() { bindBanner(Banner::Medium, 1); }
  void BindMediumBannerEvents3() { bindBanner(Banner::Medium, 2); }

  // What is on screen, for the windowed player and for tests: the current tier (0 high, 1
  // medium, 2 low, -1 none) of a format, and a banner kind's view of a tier.
  static int interstitialTier();
  static int videoTier();
  static int rewardedTier();
  static int bannerTier(Banner b);
  std::shared_ptr<mobileads::BannerView> bannerView(Banner b, int tier) const;

  // One banner kind's row of differences (defined with the banner code).
  struct BannerMember;

 private:
  static const BannerMember& member(Banner b);
  std::shared_ptr<mobileads::BannerView>& viewSlot(Banner b, int tier);
  bool& loadedFlag(Banner b);

  mobileads::MobileAds* sdk() const;
  // Hands `action` to the SDK's event executor; it runs on the main thread only while this
  // manager is alive.
  void handOver(std::function<void()> action);
  // The network check of every load: reachable by carrier data or a local network.
  static bool networkReachable();

  std::shared_ptr<mobileads::InterstitialAd>& interstitialSlot(int tier);
  std::shared_ptr<mobileads::InterstitialAd>& videoSlot(int tier);
  std::shared_ptr<mobileads::RewardedAd>& rewardedSlot(int tier);
  const std::string& interstitialUnit(int tier) const;
  const std::string& videoUnit(int tier) const;
  const std::string& rewardedUnit(int tier) const;

  // Binds the four events every full-screen format has (loaded, failed to load, opening,
  // closed) to this manager's per-tier handlers, each handed to the main thread. Defined in
  // AdmobAdsManagerTiers.h.
  template <class Ad>
  void bindFullScreen(Ad& ad, int tier, void (AdmobAdsManager::*loaded)(int),
                      void (AdmobAdsManager::*failed)(int, const std::string&),
                      void (AdmobAdsManager::*opened)(int), void (AdmobAdsManager::*closed)(int));

  void bindInterstitial(int tier);
  void interstitialLoaded(int tier);
  void interstitialFailed(int tier, const std::string& details);
  void interstitialOpened(int tier);
  void interstitialClosed(int tier);

  void bindVideo(int tier);
  void videoLoaded(int tier);
  void videoFailed(int tier, const std::string& details);
  void videoOpened(int tier);
  void videoClosed(int tier);

  void bindRewarded(int tier);
  void rewardedUnsubscribe(int tier);
  void rewardedLoaded(int tier);
  void rewardedFailed(int tier, const std::string& details);
  void rewardedOpened(int tier);
  void rewardedFailedToShow(int tier);
  void rewardedEarned(int tier);
  void rewardedClosed(int tier);
  void bindRewardedInterstitial(const std::shared_ptr<mobileads::RewardedInterstitialAd>& ad);
  static void resetShowing2XRewarded();

  void loadBanner(Banner b);
  void showBanner(Banner b, mobileads::AdPosition position);
  void hideBanner(Banner b);
  void bindBanner(Banner b, int tier);
  void bannerUnsubscribe(Banner b, int tier);
  void bannerLoaded(Banner b, int tier);
  void bannerFailed(Banner b, int tier, const std::string& details);
  void bannerOpened(Banner b, int tier);
  void bannerClosed(Banner b, int tier);
  void bannerPaid(Banner b, int tier);

  AdmobId emptyId_;  // what ADMOB_ID refers to until creation picks a record
};
