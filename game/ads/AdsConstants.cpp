/*
 * Gives the four class-level ad counters their storage and a start value of 0, and registers each
 * as a static field so that it can be reached by name.
 */
#include "game/ads/AdsConstants.h"

#include "engine/core/registry.h"

std::int32_t AdsConstants::firstiAdCounter = 0;
std::int32_t AdsConstants::secondiAdCounter = 0;
std::int32_t AdsConstants::firstrAdCounter = 0;
std::int32_t AdsConstants::secondrAdCounter = 0;

ENG_COMPONENT(AdsConstants) {
  t.staticField("firstiAdCounter", &AdsConstants::firstiAdCounter);
  t.staticField("secondiAdCounter", &AdsConstants::secondiAdCounter);
  t.staticField("firstrAdCounter", &AdsConstants::firstrAdCounter);
  t.staticField("secondrAdCounter", &AdsConstants::secondrAdCounter);
}
