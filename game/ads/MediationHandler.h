// The contract through which the game reaches its ad back end, and the ad state the whole ads
// layer shares. Game-side components find the back end as the first active MediationHandler in
// the loaded scenes and call it only through these operations; the back end derives from this
// class and overrides every one of them.
//
// Every operation returns at once: a load only starts a request, whose outcome shows later in the
// format's status and readiness query; a show with nothing loaded shows nothing. No operation
// reports failure to its caller.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "game/ads/AdLoadingStatus.h"
#include "game/ads/AdType.h"
#include "packages/mobileads/ad_types.h"

class MediationHandler : public eng::Component {
 public:
  // Pays the user the reward that a rewarded ad promised.
  using RewardUserDelegate = std::function<void()>;

  // Class-level statuses, one per format, and the device-wide ads switch (set once at start-up
  // by the back end's memory check).
  static AdLoadingStatus iAdStatus;
  static AdLoadingStatus smallBannerStatus;
  static AdLoadingStatus smallAdaptiveBannerStatus;
  static AdLoadingStatus smallSmartBannerStatus;
  static AdLoadingStatus mediumBannerStatus;
  static AdLoadingStatus vAdStatus;
  static AdLoadingStatus rAdStatus;
  static AdLoadingStatus riAdStatus;
  static AdType adsStatus;

  // ---- the contract, in slot order ----
  virtual bool IsRewardedAdReady() = 0;
  virtual bool IsRewardedInterstitialAdReady() = 0;
  virtual bool IsMediumBannerReady() = 0;
  virtual bool IsSmallBannerReady() = 0;
  virtual bool IsSmallAdaptiveBannerReady() = 0;
  virtual bool IsSmallSmartBannerReady() = 0;
  virtual bool IsVideoAdReady() = 0;
  virtual bool IsInterstitialAdReady() = 0;
  virtual void LoadSmallBanner() = 0;
  virtual void LoadMediumBanner() = 0;
  virtual void LoadSmallAdaptiveBanner() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void LoadVideo() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void LoadRewardedInterstitial() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowVideo() = 0;
  virtual void ShowSmallBanner(mobileads::AdPosition pos) = 0;
  virtual void ShowSmallAdaptiveBanner(mobileads::AdPosition pos) = 0;
  virtual void ShowSmallSmartBanner(mobileads::AdPosition pos) = 0;
  virtual void ShowMediumBanner(mobileads::AdPosition pos) = 0;
  virtual void HideSmallBannerEvent() = 0;
  virtual void HideSmallAdaptiveBannerEvent() = 0;
  virtual void HideSmallSmartBannerEvent() = 0;
  virtual void HideMediumBannerEvent() = 0;
  virtual void ShowRewardedVideo(RewardUserDelegate _delegate) = 0;
  virtual void ShowRewardedInterstitialAd(RewardUserDelegate _delegate) = 0;

  // ---- forwarding operations for callers that bind by name (scene buttons) ----
  void ShowSbanner(mobileads::AdPosition pos) { ShowSmallBanner(pos); }
  void ShowMbanner(mobileads::AdPosition pos) { ShowMediumBanner(pos); }
  // The same, with the position as scenes store it (0 to 6); another value aborts the call.
  void ShowSbanner(int pos) { ShowSbanner(mobileads::positionFromInt(pos)); }
  void ShowMbanner(int pos) { ShowMbanner(mobileads::positionFromInt(pos)); }
  void hideSmallBanner() { HideSmallBannerEvent(); }
  void HideSmallAdaptiveBanner() { HideSmallAdaptiveBannerEvent(); }
  void hideMediumBanner() { HideMediumBannerEvent(); }
};
