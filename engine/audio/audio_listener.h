// The global listener volume: every sound is scaled by it. 0 silences the game, 1 is full
// volume; other values are clamped into 0..1. On top of it, the music (sources marked `music`)
// plays at the music volume and every other sound (sources, vehicles, clicks) at the effects
// volume, both 0..1 as well.
#pragma once

#include "engine/ui/unit_float.h"

namespace eng {

class AudioListener {
 public:
  float volume() const { return volume_; }
  void setVolume(float v) { volume_ = v; }
  float musicVolume() const { return musicVolume_; }
  void setMusicVolume(float v) { musicVolume_ = v; }
  float effectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(float v) { effectsVolume_ = v; }
  // What a sound is scaled by: the volume times the music's or the effects' volume.
  float gainFor(bool music) const { return volume_ * (music ? musicVolume_ : effectsVolume_); }
  // Pauses every source (the windowed backend obeys it).
  bool paused() const { return paused_; }
  void setPaused(bool p) { paused_ = p; }

 private:
  UnitFloat volume_ = 1.0f;
  UnitFloat musicVolume_ = 1.0f;
  UnitFloat effectsVolume_ = 1.0f;
  bool paused_ = false;
};

}  // namespace eng
