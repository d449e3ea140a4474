/*
 * Deactivates all alternatives before activating the drawn one, so none stays on from an earlier
 * draw. If the drawn object is gone, nothing is shown.
 */
#include "game/ads/random_Ads.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"

void random_Ads::onEnable() {
  for (auto& a : ads)
    if (eng::GameObject* o = a.get()) o->setActive(false);
  if (ads.empty()) return;
  // The result is used as an index, so this relies on rangeInt leaving out its upper bound: three
  // entries must give 0, 1 or 2.
  const int pick = eng::random().rangeInt(0, static_cast<int>(ads.size()));
  if (eng::GameObject* o = ads[static_cast<size_t>(pick)].get()) o->setActive(true);
}

ENG_COMPONENT(random_Ads) {
  t.field("ads", &random_Ads::ads);
}
