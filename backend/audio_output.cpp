#include "backend/audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace backend {

namespace {
uint64_t mixKey(uint64_t h, uint64_t v) {
  return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}
}  // namespace

std::vector<SoundCue> soundCues(const eng::World& world) {
  std::vector<SoundCue> cues;
  auto* listener = world.service<eng::AudioListener>();
  const float master = listener ? listener->volume() : 1.0f;
  for (const eng::AudioSource* source : world.findAllOfType<eng::AudioSource>()) {
    if (!source->isActiveAndEnabled()) continue;
    const float gain = source->mute ? 0.0f : source->volume * master;
    const bool ownClip = source->isPlaying();
    const std::vector<eng::AudioSource::Sound> sounds = source->soundsPlaying();
    for (size_t i = 0; i < sounds.size(); ++i) {
      const auto& s = sounds[i];
      // The same source, clip and start time: the same sound going on.
      uint64_t key = reinterpret_cast<uintptr_t>(source);
      key = mixKey(key, std::hash<std::string>{}(s.clip));
      uint64_t startBits = 0;
      std::memcpy(&startBits, &s.start, sizeof startBits);
      key = mixKey(key, startBits);
      key = mixKey(key, ownClip && i == 0 ? 1 : 2);
      // Two equal one-shots started in the same instant are two sounds.
      while (std::any_of(cues.begin(), cues.end(), [&](const SoundCue& c) { return c.key == key; }))
        ++key;
      cues.push_back(SoundCue{key, voiceFor(s.clip, s.loops), gain, s.loops});
    }
  }
  return cues;
}

AudioOutput::AudioOutput(eng::World& world) : world_(world) {}

AudioOutput::~AudioOutput() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::open() {
  if (device_) return true;
  auto silent = [&](const std::string& why) {
    world_.console().log("player: no sound (" + why + ")");
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
  subsystem_ = true;
  // The "disk" driver writes the sound to a file and "dummy" plays it nowhere: neither is heard.
  const char* d = SDL_GetCurrentAudioDriver();
  const std::string driver = d ? d : "";
  if (driver == "disk" || driver == "dummy") return silent("audio driver " + driver);
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOutput::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (!device_) return silent(SDL_GetError());
  channels_ = std::max<int>(have.channels, 1);
  synth_ = Synth(have.freq);
  world_.console().log("player: sound on " + driver + " at " + std::to_string(have.freq) + " Hz");
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::update() {
  if (!device_) return;
  std::vector<SoundCue> cues = soundCues(world_);
  VehicleSounds::Frame vehicles = vehicles_.update(world_);
  cues.insert(cues.end(), vehicles.cues.begin(), vehicles.cues.end());
  auto* listener = world_.service<eng::AudioListener>();
  const bool paused = listener && listener->paused();
  SDL_LockAudioDevice(device_);
  synth_.setCues(cues);
  if (!paused)
    for (const OneShot& s : vehicles.oneShots) synth_.trigger(s.kind, s.gain);
  synth_.setPaused(paused);
  SDL_UnlockAudioDevice(device_);
}

void AudioOutput::click() {
  if (!device_) return;
  auto* listener = world_.service<eng::AudioListener>();
  const float master = listener ? listener->volume() : 1.0f;
  if (master <= 0) return;
  SDL_LockAudioDevice(device_);
  synth_.trigger(VoiceKind::Click, master);
  SDL_UnlockAudioDevice(device_);
}

void AudioOutput::callback(void* self, uint8_t* stream, int bytes) {
  auto* out = static_cast<AudioOutput*>(self);
  std::memset(stream, 0, static_cast<size_t>(std::max(bytes, 0)));
  const int frames = bytes / static_cast<int>(sizeof(float) * out->channels_);
  out->synth_.render(reinterpret_cast<float*>(stream), frames, out->channels_);
}

}  // namespace backend
