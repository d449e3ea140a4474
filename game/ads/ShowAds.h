// Shows a banner and/or the loaded interstitial when its object becomes active, and hides both
// banner kinds when it goes away. It never loads anything: the interstitial must have been loaded
// earlier (a Load_ads on an earlier screen) and the banners are loaded at start-up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/ads/MediationHandler.h"
#include "packages/mobileads/ad_types.h"

class ShowAds : public eng::Component {
 public:
  bool banner = false;
  // The banner is the medium rectangle instead of the small banner.
  bool big_banner = false;
  // The banner is the small smart (full-width) banner; `big_banner` wins when both are set.
  bool smart_banner = false;
  mobileads::AdPosition banner_pos = mobileads::AdPosition::Top;
  bool interstitial = false;
  eng::Handle<MediationHandler> mediationHandler;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Hides the small and the medium banner, whatever `banner` and `big_banner` say, and the smart
  // banner too when this trigger shows it.
  void hide_banner();
};
