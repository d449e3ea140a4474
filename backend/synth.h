// The windowed player's sound. No sound files ship with the game, so every clip is voiced by a
// small synthesiser chosen from the clip's name: a noise burst that dies away for crashes and
// hits, a soft two-tone chime for UI sounds, a low hum for engines, music and loops, a beep for
// anything else, and a short tick for a pressed button. Everything is deterministic: the same
// cues render the same samples. Vehicles add their own voices (backend/vehicle_sound.h).
//
// The audio thread calls render(); the main thread changes the cues (setCues, trigger,
// setPaused) only while it holds the audio device's lock.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace backend {

// Engine: a diesel's firing note at the cue's pitch, with its harmonics and a half-rate rumble;
// Horn: two tones a minor third apart; Squeal: a wavering tyre whine; Clunk: a gear change.
// Hiss: a burst of air (a door, the brakes let go).
enum class VoiceKind { Crash, Chime, Hum, Beep, Click, Engine, Horn, Squeal, Clunk, Hiss };

// The voice for a clip: by words in its name, else a hum for a looping clip, else a beep.
VoiceKind voiceFor(std::string_view clip, bool loops);

// One sound that should be heard now.
struct SoundCue {
  uint64_t key;  // the same while the same sound goes on; a new key starts a voice afresh
  VoiceKind kind;
  float gain;  // the source's volume times the listener's (0: runs on, silently)
  bool loops;
  float pitch = 0;  // Engine: the firing frequency in Hz (0: an idling note); others ignore it
};

class Synth {
 public:
  explicit Synth(int sampleRate = 48000);
  int sampleRate() const { return rate_; }

  // The sounds that should be heard: a new key starts its voice from the beginning, a key kept
  // goes on at its new gain, a key gone fades out. A voice that does not loop ends on its own.
  void setCues(const std::vector<SoundCue>& cues);
  // A sound that plays once to its end whatever the cues say (a button's click).
  void trigger(VoiceKind kind, float gain);
  // While paused nothing sounds and no voice moves on.
  void setPaused(bool paused) { paused_ = paused; }
  // Writes `frames` frames of `channels` interleaved samples, each clamped to -1..1.
  void render(float* out, int frames, int channels);
  // Voices still sounding (or fading out).
  size_t voices() const { return voices_.size(); }

 private:
  struct Voice {
    uint64_t key;
    VoiceKind kind;
    bool loops;
    bool detached;  // triggered: not bound to a cue
    bool released = false;
    float target;  // the gain asked for
    float gain;    // the gain now, moving to the target without clicks
    uint64_t pos = 0;
    uint32_t noise;
    float filter = 0;
    float pitch = 0, targetPitch = 0;  // Hz; the pitch glides to its target
    double phase = 0;                  // cycles of the pitch so far
  };
  float sample(Voice& v) const;
  double length(const Voice& v) const;

  int rate_;
  float glide_;  // the share of the way an engine's pitch moves to its target per sample
  bool paused_ = false;
  uint64_t nextDetached_ = 0;
  std::vector<Voice> voices_;
};

}  // namespace backend
