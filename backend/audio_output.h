// The windowed player's sound output, through OpenAL Soft: what the world's audio sources say is
// playing (heard as they are, wherever they stand) and what its vehicles sound like
// (backend/vehicle_sound.h), each vehicle from where it is, fading with distance and bent by
// Doppler as it passes the camera; all voiced by the synthesiser (backend/synth.h).
//
//   backend::AudioOutput audio(world);
//   audio.open();      // false, after one console line, when there is no audio device
//   ... each frame, on the main thread: audio.update();
//
// Every sound is a stream: a synthesiser renders the next block on the main thread and queues it
// on an OpenAL source, a few blocks ahead. The listener is the camera that draws. Without a
// device the game runs silent; nothing else changes.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "backend/synth.h"
#include "backend/vehicle_sound.h"
#include "engine/core/math.h"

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
  bool isOpen() const { return device_ != nullptr; }
  // Hands the world's sounds to their streams and tops the streams up (main thread, once a
  // frame).
  void update();
  // A short tick for a pressed button, at the listener's volume.
  void click();

 private:
  struct Stream;
  std::unique_ptr<Stream> makeStream(bool positional);
  void feed(Stream& s);
  void placeListener();

  eng::World& world_;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  std::unique_ptr<Stream> ambient_;
  std::unordered_map<const void*, std::unique_ptr<Stream>> vehicleStreams_;
  VehicleSounds vehicles_;
  eng::Vec3 listenerAt_;
  bool listenerPlaced_ = false;
};

}  // namespace backend
