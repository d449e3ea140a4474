/*
 * Ties ad calls to the object's life cycle: the back end is looked up at creation, ads are shown
 * at each enable, and banners are hidden at disable and at destruction. Banner and interstitial
 * are independent, so one enable can ask for both.
 */
#include "game/ads/ShowAds.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

void ShowAds::onCreate() {
  mediationHandler = world().findFirstOfType<MediationHandler>();
}

void ShowAds::onEnable() {
  if (banner) {
    log("show banner");
    if (MediationHandler* m = mediationHandler.get()) {
      if (big_banner)
        m->ShowMediumBanner(banner_pos);
      else if (smart_banner)
        m->ShowSmallSmartBanner(banner_pos);
      else
        m->ShowSmallBanner(banner_pos);
    }
  }
  if (interstitial) {
    // Logged before the handle is checked, so this line in a log does not prove that a back end
    // was asked.
    log("show interstitial");
    log(gameObject().name());
    if (MediationHandler* m = mediationHandler.get()) m->ShowInterstitial();
  }
}

void ShowAds::onDisable() {
  hide_banner();
}

void ShowAds::onDestroy() {
  hide_banner();
}

void ShowAds::hide_banner() {
  if (MediationHandler* m = mediationHandler.get()) {
    m->hideSmallBanner();
    m->hideMediumBanner();
    if (smart_banner) m->HideSmallSmartBannerEvent();
  }
}

ENG_COMPONENT(ShowAds) {
  t.field("banner", &ShowAds::banner);
  t.field("big_banner", &ShowAds::big_banner);
  t.field("smart_banner", &ShowAds::smart_banner);
  t.field("banner_pos", &ShowAds::banner_pos);
  t.field("interstitial", &ShowAds::interstitial);
  t.field("mediationHandler", &ShowAds::mediationHandler);
  t.op("hide_banner", &ShowAds::hide_banner);
}
