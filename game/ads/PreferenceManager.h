// The stored ads switch. "RemoveAds" holds 0 while this install shows banners, interstitials and
// non-rewarded videos; any other value turns them off (the rewarded formats ignore it).
#pragma once

#include "engine/core/component.h"
#include "game/state/PrefKeys.h"

class PreferenceManager : public eng::Component {
 public:
  static constexpr const char* RemoveAds = PrefKeys::RemoveAds;

  // True when the value under "RemoveAds" is 0; an absent key (or no store) reads as 0.
  static bool GetAdsStatus();
  // Stores `value` under "RemoveAds".
  static void SetAdsStatus(int value);
};
