/*
 * Lists both ad settings by name and number for the registry.
 */
#include "game/ads/AdType.h"

const eng::EnumInfo& eng::EnumTraits<AdType>::info() {
  static const eng::EnumInfo i{"AdType", {{"NOAds", 0}, {"Ads", 1}}};
  return i;
}
