// Mutes the scene's background music unless "IsMusicAuio" is 1, and every other audio source
// unless "IsSoundAuio" is 1; both fall silent whenever the time scale is not exactly 1 (a finished
// level runs at 0.01). Checked when it starts and every frame, so sources created later are caught
// on the next frame. The music is heard at the player's music volume, the rest at the effects
// volume (SoundVolumes).
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

class AudioController : public eng::Component {
 public:
  eng::Handle<eng::AudioSource> BackGroundMusic;
  std::vector<eng::Handle<eng::AudioSource>> Audios;  // refilled at every pass

  void onStart() override;
  void onUpdate() override;

  void checkAudio();
  // Refills Audios with every audio source of the loaded scenes and mutes or unmutes all of them
  // but the music.
  void SetVolumeMute(bool isMute);
};
