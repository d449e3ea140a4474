// Loads (and, from a scene button, shows) an interstitial through the ad back end found on
// creation. Without a back end, or once it is gone, every call is skipped.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/ads/MediationHandler.h"

class Load_ads : public eng::Component {
 public:
  eng::Handle<MediationHandler> mediationHandler;
  // Load an interstitial as soon as the object becomes active.
  bool ad_load_first = false;

  void onCreate() override;
  void onEnable() override;

  void load_ad();
  void show_ad();
};
