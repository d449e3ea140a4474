/*
 * Tracks which sounds a source has going from their start times and lengths alone, without
 * producing audio. No timer ends a sound: queries compare the real-time clock with the recorded
 * start, so playing_ can stay true after the clip has run out. Both ways of starting a sound pass
 * through canStart, and stop() clears both kinds.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/world.h"

namespace eng {

double AudioSource::now() const {
  return world().time().realtimeSinceStartup();
}

double AudioSource::clipLength(const std::string& name) const {
  auto* clips = world().service<AudioClips>();
  // Without an AudioClips service all lengths count as unknown, so sounds last until stop().
  return clips ? clips->length(name) : AudioClips::kUnknownLength;
}

bool AudioSource::canStart(const char* what) {
  if (isActiveAndEnabled()) return true;
  log(std::string("audio: cannot ") + what + " on " + gameObject().path() +
      ": the audio source is not active and enabled");
  return false;
}

void AudioSource::onEnable() {
  if (playOnAwake && !clip.empty()) play();
}

void AudioSource::play() {
  if (!canStart("play") || clip.empty()) return;
  playing_ = true;
  start_ = now();
  // Taken once at the start, so a length registered later does not change when this playback ends.
  length_ = clipLength(clip);
  ++plays_;
}

void AudioSource::playOneShot(const std::string& clipName) {
  if (!canStart("play a one-shot") || clipName.empty()) return;
  double t = now();
  // Finished one-shots are purged only when another starts: one of 2 s begun at 10 s can go from
  // 12 s on. The o.length >= 0 test spares unknown lengths, which are negative and would otherwise
  // count as finished at once.
  std::erase_if(oneShots_,
                [&](const OneShot& o) { return o.length >= 0 && t - o.start >= o.length; });
  // Clips of unknown length sound until stop(); only the latest few are kept.
  if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
  oneShots_.push_back(OneShot{clipName, t, clipLength(clipName)});
  ++plays_;
}

void AudioSource::stop() {
  playing_ = false;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  // loop is read at each query, so clearing it on a clip already past its length ends the sound
  // immediately.
  if (loop || length_ < 0) return true;
  return now() - start_ < length_;
}

bool AudioSource::audible() const {
  auto* listener = world().service<AudioListener>();
  float master = listener ? listener->gainFor(music) : 1.0f;
  return (isPlaying() || !oneShotsPlaying().empty()) && !mute && volume > 0 && master > 0;
}

std::vector<std::string> AudioSource::oneShotsPlaying() const {
  std::vector<std::string> out;
  double t = now();
  // Expired entries may still be in the list, so they are filtered out here.
  for (const auto& o : oneShots_)
    if (o.length < 0 || t - o.start < o.length) out.push_back(o.clip);
  return out;
}

std::vector<AudioSource::Sound> AudioSource::soundsPlaying() const {
  std::vector<Sound> out;
  if (isPlaying()) out.push_back(Sound{clip, start_, loop});
  double t = now();
  for (const auto& o : oneShots_)
    if (o.length < 0 || t - o.start < o.length) out.push_back(Sound{o.clip, o.start, false});
  return out;
}

ENG_COMPONENT(AudioSource) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("mute", &AudioSource::mute);
  t.field("loop", &AudioSource::loop);
  t.field("playOnAwake", &AudioSource::playOnAwake);
  t.field("music", &AudioSource::music);
  t.op("play", &AudioSource::play);
  t.op("playOneShot", &AudioSource::playOneShot);
  t.op("stop", &AudioSource::stop);
  t.op("setMute", &AudioSource::setMute);
}

}  // namespace eng
