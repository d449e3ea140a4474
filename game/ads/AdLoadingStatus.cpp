/*
 * Gives the registry the names and numbers of the loading states.
 */
#include "game/ads/AdLoadingStatus.h"

const eng::EnumInfo& eng::EnumTraits<AdLoadingStatus>::info() {
  static const eng::EnumInfo i{
      "AdLoadingStatus", {{"NotLoaded", 0}, {"Loading", 1}, {"Loaded", 2}, {"NoInventory", 3}}};
  return i;
}
