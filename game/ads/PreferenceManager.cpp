/*
 * Keeps the ads switch in the world's preference store. Without a store the read reports ads as
 * on, and a write is dropped without notice.
 */
#include "game/ads/PreferenceManager.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/platform/preference_store.h"

bool PreferenceManager::GetAdsStatus() {
  auto* prefs = eng::world().service<eng::PreferenceStore>();
  return !prefs || prefs->get(RemoveAds, 0) == 0;
}

void PreferenceManager::SetAdsStatus(int value) {
  if (auto* prefs = eng::world().service<eng::PreferenceStore>()) prefs->set(RemoveAds, value);
}

ENG_COMPONENT(PreferenceManager) {}
