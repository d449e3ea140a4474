// The global listener volume: every sound is scaled by it. 0 silences the game, 1 is full
// volume; other values are clamped into 0..1.
#pragma once

#include "engine/ui/unit_float.h"

namespace eng {

class AudioListener {
 public:
  float volume() const { return volume_; }
  void setVolume(float v) { volume_ = v; }
  // Pauses every source (the windowed backend obeys it).
  bool paused() const { return paused_; }
  void setPaused(bool p) { paused_ = p; }

 private:
  UnitFloat volume_ = 1.0f;
  bool paused_ = false;
};

}  // namespace eng
