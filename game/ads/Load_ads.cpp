/*
 * Passes load and show requests on to the ad back end. The lookup runs once, in onCreate, and is
 * not repeated, while the handle is resolved again at each call because the back end may have gone
 * in between.
 */
#include "game/ads/Load_ads.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

void Load_ads::onCreate() {
  mediationHandler = world().findFirstOfType<MediationHandler>();
}

void Load_ads::onEnable() {
  if (ad_load_first) load_ad();
}

void Load_ads::load_ad() {
  if (MediationHandler* m = mediationHandler.get()) m->LoadInterstitial();
}

void Load_ads::show_ad() {
  if (MediationHandler* m = mediationHandler.get()) m->ShowInterstitial();
}

ENG_COMPONENT(Load_ads) {
  t.field("mediationHandler", &Load_ads::mediationHandler);
  t.field("ad_load_first", &Load_ads::ad_load_first);
  t.op("load_ad", &Load_ads::load_ad);
  t.op("show_ad", &Load_ads::show_ad);
}
