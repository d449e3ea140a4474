// The windowed player's sound output: an SDL audio device whose callback mixes what the world's
// audio sources say is playing and what its vehicles sound like (backend/vehicle_sound.h),
// voiced by the synthesiser (backend/synth.h).
//
//   backend::AudioOutput audio(world);
//   audio.open();      // false, after one console line, when there is no audio device
//   ... each frame, on the main thread: audio.update();
//
// Without a device (or with SDL's file-writing "disk" driver, or its "dummy" one) the game runs
// silent; nothing else changes.
#pragma once

#include <cstdint>
#include <vector>

#include "backend/synth.h"
#include "backend/vehicle_sound.h"

namespace eng {
class World;
}

namespace backend {

// What every active and enabled audio source of the world should sound like now: one cue per
// clip playing (the source's own and its one-shots), at the source's volume times the
// listener's; a muted source's cues have gain 0.
std::vector<SoundCue> soundCues(const eng::World& world);

class AudioOutput {
 public:
  explicit AudioOutput(eng::World& world);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool open();
  bool isOpen() const { return device_ != 0; }
  // Hands the world's sound cues to the audio thread (main thread, once a frame).
  void update();
  // A short tick for a pressed button, at the listener's volume.
  void click();

 private:
  static void callback(void* self, uint8_t* stream, int bytes);

  eng::World& world_;
  Synth synth_;
  VehicleSounds vehicles_;
  uint32_t device_ = 0;  // SDL_AudioDeviceID
  int channels_ = 2;
  bool subsystem_ = false;
};

}  // namespace backend
