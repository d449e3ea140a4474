/*
 * Plays the world's sounds through OpenAL by streaming: synths render short blocks of samples,
 * which are queued on sources and refilled as they finish. One stream without a position carries
 * the cues of the world's audio sources and the clicks, and each vehicle has a placed stream of
 * its own. open must succeed first, since update and click do nothing without a device. After that
 * update has to run steadily, because it moves the listener, passes on the cues and tops up the
 * short queues.
 */
#include "backend/audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace backend {

namespace {
constexpr int kRate = 48000;
constexpr int kBlock = 1024;  // frames per queued buffer
constexpr int kBlocks = 4;    // buffers queued per stream: about 85 ms ahead
// Distance attenuation: full loudness within this many metres, half at twice that, ...
constexpr float kReferenceDistance = 8;
// The clamped distance model stops fading here: beyond 250 m a sound stays at 8 / 250, about 3% of
// its full loudness.
constexpr float kMaxDistance = 250;

// The engine's world is left-handed (Z forward), OpenAL's right-handed (-Z forward).
void alVector(ALenum what, unsigned source, eng::Vec3 v) {
  // Positions and velocities both need the flip; placeListener does the same by hand for the
  // listener.
  alSource3f(source, what, v.x, v.y, -v.z);
}

// The result depends on the order of mixing, so callers must mix the same parts in the same order
// to get the same key again.
uint64_t mixKey(uint64_t h, uint64_t v) {
  return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}
}  // namespace

std::vector<SoundCue> soundCues(const eng::World& world) {
  std::vector<SoundCue> cues;
  auto* listener = world.service<eng::AudioListener>();
  for (const eng::AudioSource* source : world.findAllOfType<eng::AudioSource>()) {
    if (!source->isActiveAndEnabled()) continue;
    const float master = listener ? listener->gainFor(source->music) : 1.0f;
    // A muted source still yields its cues, at gain 0, so its sounds stay in the list. Otherwise
    // volume 0.5 under a master of 0.8 gives 0.4.
    const float gain = source->mute ? 0.0f : source->volume * master;
    const bool ownClip = source->isPlaying();
    const std::vector<eng::AudioSource::Sound> sounds = source->soundsPlaying();
    for (size_t i = 0; i < sounds.size(); ++i) {
      const auto& s = sounds[i];
      // The same source, clip and start time: the same sound going on.
      uint64_t key = reinterpret_cast<uintptr_t>(source);
      key = mixKey(key, std::hash<std::string>{}(s.clip));
      uint64_t startBits = 0;
      // The bits are copied, not converted to a whole number, so starts a fraction of a second
      // apart still give different keys.
      std::memcpy(&startBits, &s.start, sizeof startBits);
      key = mixKey(key, startBits);
      // Tells the source's own clip, taken to be the first sound while it is playing, from a
      // one-shot of the same clip begun at the same time.
      key = mixKey(key, ownClip && i == 0 ? 1 : 2);
      // Two equal one-shots started in the same instant are two sounds.
      while (std::any_of(cues.begin(), cues.end(), [&](const SoundCue& c) { return c.key == key; }))
        ++key;
      cues.push_back(SoundCue{key, voiceFor(s.clip, s.loops), gain, s.loops});
    }
  }
  return cues;
}

// One OpenAL source with its ring of buffers and the synth that fills them. It must be destroyed
// while the context is still current.
struct AudioOutput::Stream {
  Synth synth{kRate};
  ALuint source = 0;
  ALuint buffers[kBlocks] = {};
  std::vector<float> mono = std::vector<float>(kBlock);
  std::vector<int16_t> pcm = std::vector<int16_t>(kBlock);
  ~Stream() {
    if (source) {
      // The source goes before its buffers, as OpenAL refuses to delete a buffer that is still
      // attached to a source.
      alSourceStop(source);
      alDeleteSources(1, &source);
      alDeleteBuffers(kBlocks, buffers);
    }
  }
  // Renders the next block into `buffer` and queues it.
  void queue(ALuint buffer) {
    synth.render(mono.data(), kBlock, 1);
    for (int i = 0; i < kBlock; ++i)
      pcm[static_cast<size_t>(i)] =
          static_cast<int16_t>(std::lround(mono[static_cast<size_t>(i)] * 32767.0f));
    // OpenAL copies the samples, so mono and pcm can be reused for the next block.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), kBlock * sizeof(int16_t), kRate);
    alSourceQueueBuffers(source, 1, &buffer);
  }
};

AudioOutput::AudioOutput(eng::World& world) : world_(world) {}

AudioOutput::~AudioOutput() {
  // The streams delete OpenAL objects, so they have to end before the context does, and the
  // context before its device.
  vehicleStreams_.clear();
  ambient_.reset();
  if (context_) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
  }
  if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool AudioOutput::open() {
  if (device_) return true;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    world_.console().log("player: no sound (no OpenAL device)");
    return false;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    world_.console().log("player: no sound (no OpenAL context)");
    return false;
  }
  // The members are set only once both device and context work, so a failed open leaves the output
  // silent and can be tried again.
  device_ = device;
  context_ = context;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(1.0f);
  alSpeedOfSound(343.3f);
  // Needs the current context and the settings above it.
  ambient_ = makeStream(false);
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  world_.console().log(std::string("player: sound on ") + (name ? name : "OpenAL") + " at " +
                       std::to_string(kRate) + " Hz");
  return true;
}

std::unique_ptr<AudioOutput::Stream> AudioOutput::makeStream(bool positional) {
  auto s = std::make_unique<Stream>();
  alGenSources(1, &s->source);
  alGenBuffers(kBlocks, s->buffers);
  // The world's own sources are heard as they are; vehicles from where they are.
  alSourcei(s->source, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
  alSourcef(s->source, AL_REFERENCE_DISTANCE, kReferenceDistance);
  alSourcef(s->source, AL_MAX_DISTANCE, kMaxDistance);
  alSourcef(s->source, AL_ROLLOFF_FACTOR, positional ? 1.0f : 0.0f);
  // All four blocks are rendered before the synth gets its first cues, so a new stream's sounds
  // start behind them, up to about 85 ms late.
  for (ALuint b : s->buffers) s->queue(b);
  alSourcePlay(s->source);
  return s;
}

void AudioOutput::feed(Stream& s) {
  ALint done = 0;
  alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &done);
  // Each finished block is taken off, rendered anew and put at the back. This comes before the
  // restart below, which would otherwise play old blocks again.
  for (; done > 0; --done) {
    ALuint b = 0;
    alSourceUnqueueBuffers(s.source, 1, &b);
    s.queue(b);
  }
  // Run dry (a long frame): start again from what is queued now.
  ALint state = 0;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alSourcePlay(s.source);
}

void AudioOutput::placeListener() {
  const eng::Camera* camera = eng::Camera::main(world_);
  if (!camera) camera = world_.findFirstOfType<eng::Camera>();
  // Without a camera the listener stays where it was last placed.
  if (!camera) return;
  const eng::GameObject& o = camera->gameObject();
  const eng::Vec3 at = o.position(), f = o.forward(), u = o.rotation() * eng::Vec3::up();
  // The listener moves with the camera, so a vehicle the camera follows keeps its own pitch.
  const float dt = world_.time().deltaTime();
  // Moving 0.5 m in a frame of 1/60 s gives 30 m/s. The first placement has no earlier position
  // and a frame of no length cannot be divided by, so both count as standing still.
  const eng::Vec3 v = listenerPlaced_ && dt > 0 ? (at - listenerAt_) / dt : eng::Vec3{};
  listenerAt_ = at;
  listenerPlaced_ = true;
  const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
  alListener3f(AL_POSITION, at.x, at.y, -at.z);
  alListener3f(AL_VELOCITY, v.x, v.y, -v.z);
  alListenerfv(AL_ORIENTATION, orientation);
}

void AudioOutput::update() {
  if (!device_) return;
  auto* listener = world_.service<eng::AudioListener>();
  const bool paused = listener && listener->paused();
  placeListener();

  ambient_->synth.setCues(soundCues(world_));
  ambient_->synth.setPaused(paused);
  feed(*ambient_);

  // Streams of vehicles still present move into this map; whatever stays behind is destroyed when
  // it replaces the old one.
  std::unordered_map<const void*, std::unique_ptr<Stream>> live;
  for (const VehicleVoices& v : vehicles_.update(world_)) {
    auto it = vehicleStreams_.find(v.vehicle);
    std::unique_ptr<Stream> s =
        it != vehicleStreams_.end() ? std::move(it->second) : makeStream(true);
    alVector(AL_POSITION, s->source, v.position);
    alVector(AL_VELOCITY, s->source, v.velocity);
    s->synth.setCues(v.cues);
    // One-shots that arrive during a pause are dropped, not kept for later.
    if (!paused)
      for (const OneShot& shot : v.oneShots) s->synth.trigger(shot.kind, shot.gain);
    s->synth.setPaused(paused);
    feed(*s);
    live[v.vehicle] = std::move(s);
  }
  vehicleStreams_ = std::move(live);  // the streams of vehicles gone end here
}

void AudioOutput::click() {
  if (!device_) return;
  auto* listener = world_.service<eng::AudioListener>();
  // Uses the master gain of sounds that are not music, as soundCues does for such sources.
  const float master = listener ? listener->gainFor(false) : 1.0f;
  if (master <= 0) return;
  // The click is heard only after the blocks already queued, once update has fed the stream again.
  ambient_->synth.trigger(VoiceKind::Click, master);
}

}  // namespace backend
