// The music and effects volumes the player sets in the settings: "musicVolume" and
// "effectsVolume", in percent (0 to 100; full when absent, clamped when out of range). They scale
// the listener's music and effects; the on/off switches ("IsMusicAuio", "IsSoundAuio", which
// AudioController obeys) stay the mute state on top of them.
#pragma once

class SoundVolumes {
 public:
  static constexpr int kFull = 100;

  static int music();
  static int effects();
  // Store the percentage, clamped to 0..100, and apply both volumes.
  static void setMusic(int percent);
  static void setEffects(int percent);
  // Sets the world's listener to the stored volumes (nothing when the world has no listener).
  static void apply();
};
