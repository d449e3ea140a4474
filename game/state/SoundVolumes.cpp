/*
 * Keeps two volumes as percentages in the preference store; each change is stored first, then both
 * are read back and sent to the listener.
 */
#include "game/state/SoundVolumes.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/core/world.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"

namespace {
int stored(const char* key) {
  // An absent key reads as full volume, and an out-of-range stored value is brought into range.
  return std::clamp(Data_Handler::prefs().get(key, SoundVolumes::kFull), 0, SoundVolumes::kFull);
}
void store(const char* key, int percent) {
  Data_Handler::prefs().set(key, std::clamp(percent, 0, SoundVolumes::kFull));
  SoundVolumes::apply();
}
}  // namespace

int SoundVolumes::music() {
  return stored(PrefKeys::musicVolume);
}

int SoundVolumes::effects() {
  return stored(PrefKeys::effectsVolume);
}

void SoundVolumes::setMusic(int percent) {
  store(PrefKeys::musicVolume, percent);
}

void SoundVolumes::setEffects(int percent) {
  store(PrefKeys::effectsVolume, percent);
}

void SoundVolumes::apply() {
  auto* listener = eng::world().service<eng::AudioListener>();
  // Without a listener the stored setting stands until a later apply.
  if (!listener) return;
  // The cast prevents integer division, which would give 0 for every volume below kFull.
  listener->setMusicVolume(static_cast<float>(music()) / kFull);
  listener->setEffectsVolume(static_cast<float>(effects()) / kFull);
}
