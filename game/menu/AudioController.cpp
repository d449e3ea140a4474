/*
 * Reapplies the mute states every frame from two stored preferences and the time scale instead of
 * reacting to changes. A mute set on a source by other code therefore lasts only until the next
 * pass.
 */
#include "game/menu/AudioController.h"

#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"

void AudioController::onStart() {
  checkAudio();
}

void AudioController::onUpdate() {
  checkAudio();
}

void AudioController::checkAudio() {
  auto& prefs = Data_Handler::prefs();
  const bool fullSpeed = world().time().timeScale() == 1.0f;
  BackGroundMusic->music = true;  // heard at the music volume, whatever the scene says
  // Both conditions must hold: with the preference at 1 but the time scale at 0, the music is
  // muted.
  BackGroundMusic->setMute(!(prefs.get(PrefKeys::IsMusicAuio) == 1 && fullSpeed));
  SetVolumeMute(!(prefs.get(PrefKeys::IsSoundAuio) == 1 && fullSpeed));
}

void AudioController::SetVolumeMute(bool isMute) {
  // The engine's index by type: no walk over the scene's objects.
  const std::vector<eng::AudioSource*> found = world().findAllOfType<eng::AudioSource>();
  Audios.assign(found.begin(), found.end());
  eng::AudioSource* music = BackGroundMusic.get();
  // The music is skipped because checkAudio has just set it from its own preference, which the
  // sound preference would otherwise override.
  for (eng::AudioSource* source : found)
    if (source != music) source->setMute(isMute);
}

ENG_COMPONENT(AudioController) {
  t.field("BackGroundMusic", &AudioController::BackGroundMusic);
  t.field("Audios", &AudioController::Audios);
  t.op("checkAudio", &AudioController::checkAudio);
  t.op("SetVolumeMute", &AudioController::SetVolumeMute);
  t.check([](const AudioController& c, eng::CheckReport& r) {
    r.require("BackGroundMusic", static_cast<bool>(c.BackGroundMusic));
  });
}
