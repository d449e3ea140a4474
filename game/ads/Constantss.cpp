/*
 * Defines the shared ad flags and registers them by name. The remote switch starts as "1", not the
 * "0" that makes the full-screen formats refuse to load.
 */
#include "game/ads/Constantss.h"

#include "engine/core/registry.h"

std::string Constantss::adsRemoteConfigStatus = "1";
bool Constantss::isAdPlaying = false;
bool Constantss::isGamePaused = false;
bool Constantss::showInterstitial = true;

ENG_COMPONENT(Constantss) {
  t.staticField("adsRemoteConfigStatus", &Constantss::adsRemoteConfigStatus);
  t.staticField("isAdPlaying", &Constantss::isAdPlaying);
  t.staticField("isGamePaused", &Constantss::isGamePaused);
  t.staticField("showInterstitial", &Constantss::showInterstitial);
}
