/*
 * Holds the ad state that the ads layer shares and makes the ad contract callable by name. The
 * class-level fields start with every format not loaded and the ad type at NOAds. The registration
 * exposes these fields, then the contract's argument-free loads, shows and hides, then the
 * forwarding calls.
 */
#include "game/ads/MediationHandler.h"

#include "engine/core/registry.h"

AdLoadingStatus MediationHandler::iAdStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::smallBannerStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::smallAdaptiveBannerStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::smallSmartBannerStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::mediumBannerStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::vAdStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::rAdStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::riAdStatus = AdLoadingStatus::NotLoaded;
// Reads NOAds until the back end's start-up check sets it.
AdType MediationHandler::adsStatus = AdType::NOAds;

ENG_COMPONENT(MediationHandler) {
  using M = MediationHandler;
  t.staticField("iAdStatus", &M::iAdStatus);
  t.staticField("smallBannerStatus", &M::smallBannerStatus);
  t.staticField("smallAdaptiveBannerStatus", &M::smallAdaptiveBannerStatus);
  t.staticField("smallSmartBannerStatus", &M::smallSmartBannerStatus);
  t.staticField("mediumBannerStatus", &M::mediumBannerStatus);
  t.staticField("vAdStatus", &M::vAdStatus);
  t.staticField("rAdStatus", &M::rAdStatus);
  t.staticField("riAdStatus", &M::riAdStatus);
  t.staticField("adsStatus", &M::adsStatus);

  // The contract's operations that a button or a message can run (no result, no argument).
  t.op("LoadSmallBanner", &M::LoadSmallBanner);
  // These pointers name pure virtual methods; a call through one dispatches to the back end's
  // override, so no body is needed here.
  t.op("LoadMediumBanner", &M::LoadMediumBanner);
  t.op("LoadSmallAdaptiveBanner", &M::LoadSmallAdaptiveBanner);
  t.op("LoadInterstitial", &M::LoadInterstitial);
  t.op("LoadVideo", &M::LoadVideo);
  t.op("LoadRewardedVideo", &M::LoadRewardedVideo);
  t.op("LoadRewardedInterstitial", &M::LoadRewardedInterstitial);
  t.op("ShowInterstitial", &M::ShowInterstitial);
  t.op("ShowVideo", &M::ShowVideo);
  t.op("HideSmallBannerEvent", &M::HideSmallBannerEvent);
  t.op("HideSmallAdaptiveBannerEvent", &M::HideSmallAdaptiveBannerEvent);
  t.op("HideSmallSmartBannerEvent", &M::HideSmallSmartBannerEvent);
  t.op("HideMediumBannerEvent", &M::HideMediumBannerEvent);
  // The forwarding operations.
  t.op("ShowSbanner", static_cast<void (M::*)(int)>(&M::ShowSbanner));
  // The name has one overload for mobileads::AdPosition and one for int, so the cast is needed to
  // pick one. The int form converts the stored number and then goes through the other overload to
  // ShowMediumBanner.
  t.op("ShowMbanner", static_cast<void (M::*)(int)>(&M::ShowMbanner));
  // The three hide names from here on only forward to the matching "Event" operations registered
  // above, so either name has the same effect.
  t.op("hideSmallBanner", &M::hideSmallBanner);
  t.op("HideSmallAdaptiveBanner", &M::HideSmallAdaptiveBanner);
  t.op("hideMediumBanner", &M::hideMediumBanner);
}
