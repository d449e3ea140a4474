// The ad unit ids of one build, authored in the scene that holds the ad manager. The code holds
// none; the texts go to the ads SDK unchanged.
#pragma once

#include <string>

#include "engine/core/registry.h"

struct AdmobId {
  std::string ADMOB_APP_ID;
  std::string ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM;
  std::string ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM;
  std::string ADMOB_INTERTITIAL_AD_ID_LOW_ECPM;
  std::string ADMOB_VIDEO_AD_ID_HIGH_ECPM;
  std::string ADMOB_VIDEO_AD_ID_MEDIUM_ECPM;
  std::string ADMOB_VIDEO_AD_ID_LOW_ECPM;
  // Shared by the small, small adaptive and small smart banners.
  std::string ADMOB_BANNER_AD_ID_HIGH__ECPM;
  std::string ADMOB_BANNER_AD_ID_MEDIUM__ECPM;
  std::string ADMOB_BANNER_AD_ID_LOW__ECPM;
  std::string ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM;
  std::string ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM;
  std::string ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM;
  std::string ADMOB_REWARDED_AD_ID_High_ECPM;
  std::string ADMOB_REWARDED_AD_ID_Medium_ECPM;
  std::string ADMOB_REWARDED_AD_ID_Low_ECPM;
  // A single unit, no tiers.
  std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID;
};

template <>
struct eng::StructTraits<AdmobId> {
  static const char* name() { return "AdmobId"; }
  static void describe(eng::StructBuilder<AdmobId>& b);
};
