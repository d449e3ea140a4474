/*
 * Turns a list of wanted sounds into mixed samples computed from sines and noise. The cues only
 * set targets on the voices or add new ones; rendering then moves each voice's gain towards its
 * target, asks for one sample at a time, adds it to the output and removes the voices that have
 * ended. A voice carries its own position, filter, phase and noise state between calls, so a sound
 * runs on unbroken from one block to the next. Both sides change the same list of voices, which is
 * why they must not run at once.
 */
#include "backend/synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace backend {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kGainRampSeconds = 0.01;    // gain changes and fade-outs take this long
constexpr double kPitchGlideSeconds = 0.05;  // an engine's note follows its RPM this quickly
constexpr float kIdleNote = 35;              // Hz, an engine cue without a pitch

// Matches anywhere inside the name, not just whole words; the name must already be in lower case.
bool hasWord(const std::string& name, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const char* w) { return name.find(w) != std::string::npos; });
}

// A cheap, repeatable noise source.
float noise(uint32_t& state) {
  // The state must not be zero: these shifts would keep it at zero and the result would stay at
  // -1.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

float tone(double hz, double t) {
  return static_cast<float>(std::sin(kTwoPi * hz * t));
}
}  // namespace

// The lists are tried in order and the first match wins, so "door_bell" is a Hiss because of
// "door", though "bell" stands in the Chime list.
VoiceKind voiceFor(std::string_view clip, bool loops) {
  std::string name(clip);
  // The cast to unsigned char is needed because tolower is undefined for negative values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (hasWord(name, {"engine", "motor", "music", "ambien", "idle", "hum"})) return VoiceKind::Hum;
  if (hasWord(name, {"hiss", "air", "brake", "door"})) return VoiceKind::Hiss;
  if (hasWord(name, {"crash", "hit", "bump", "collid", "impact", "smash", "explo", "blade"}))
    return VoiceKind::Crash;
  if (hasWord(name, {"button", "click", "ui_", "_ui", "chime", "coin", "ding", "bell", "pick",
                     "drop", "victory", "success", "star"}))
    return VoiceKind::Chime;
  return loops ? VoiceKind::Hum : VoiceKind::Beep;
}

// The glide share makes the remaining distance shrink by a factor of e in each glide time,
// whatever the sample rate. At 48000 Hz that time is 2400 samples and the share is about 0.0004.
Synth::Synth(int sampleRate)
    : rate_(std::max(sampleRate, 1)),
      glide_(static_cast<float>(1.0 - std::exp(-1.0 / (kPitchGlideSeconds * rate_)))) {
  voices_.reserve(64);
}

// Seconds until a voice that does not loop ends, and the period after which a looping one repeats
// if its kind is not sustained.
double Synth::length(const Voice& v) const {
  switch (v.kind) {
    case VoiceKind::Crash:
      return 0.7;
    case VoiceKind::Chime:
      return 0.6;
    case VoiceKind::Hum:
      return 2.0;
    case VoiceKind::Beep:
      return 0.18;
    case VoiceKind::Click:
      return 0.04;
    case VoiceKind::Engine:
    case VoiceKind::Horn:
    case VoiceKind::Squeal:
      return 1.0;
    case VoiceKind::Clunk:
      return 0.12;
    case VoiceKind::Hiss:
      return 0.7;
  }
  return 0;
}

// Moves the voice's filter, noise, pitch and phase on by one sample but leaves the position to the
// caller, so it must be called once per sample and in order.
float Synth::sample(Voice& v) const {
  // A looping voice starts over at its end, except those that sound on for as long as asked.
  uint64_t pos = v.pos;
  // These kinds fade in from t = 0, so wrapping their position would cut a gap into the sound at
  // each repeat.
  const bool sustained = v.kind == VoiceKind::Hum || v.kind == VoiceKind::Engine ||
                         v.kind == VoiceKind::Horn || v.kind == VoiceKind::Squeal;
  // At 48000 Hz a looping beep wraps after 8640 samples. The minimum of 1 avoids a modulo by zero
  // when the rate is very low.
  if (v.loops && !sustained) pos %= std::max<uint64_t>(1, static_cast<uint64_t>(length(v) * rate_));
  const double t = static_cast<double>(pos) / rate_;
  switch (v.kind) {
    case VoiceKind::Crash: {
      // Low-passed noise with a fast decay over a short thump.
      v.filter += 0.35f * (noise(v.noise) - v.filter);
      const float env = static_cast<float>(std::exp(-t / 0.09));
      const float thump = tone(60, t) * static_cast<float>(std::exp(-t / 0.05));
      return 0.9f * env * v.filter + 0.35f * thump;
    }
    case VoiceKind::Chime: {
      const float attack = static_cast<float>(std::min(1.0, t / 0.004));
      float s = 0.3f * attack * tone(880, t) * static_cast<float>(std::exp(-t / 0.08));
      // The second note enters 0.11 s after the first, which is still dying away; before that its
      // time is negative and it must be left out.
      const double t2 = t - 0.11;
      if (t2 >= 0)
        s += 0.3f * static_cast<float>(std::min(1.0, t2 / 0.004)) * tone(1320, t2) *
             static_cast<float>(std::exp(-t2 / 0.12));
      return s;
    }
    case VoiceKind::Hum: {
      const float tremolo = 1.0f + 0.15f * tone(0.5, t);
      const float raw = tone(55, t) + 0.5f * tone(110, t) + 0.25f * tone(82.5, t);
      v.filter += 0.2f * (raw - v.filter);
      float env = static_cast<float>(std::min(1.0, t / 0.05));  // no click at the start
      // Only a hum that ends needs the fade, over its last 0.3 s: at 1.85 s of 2 the factor is
      // 0.5.
      if (!v.loops) env *= static_cast<float>(std::clamp((length(v) - t) / 0.3, 0.0, 1.0));
      return 0.18f * env * tremolo * v.filter;
    }
    case VoiceKind::Beep: {
      // The smallest of full level, a 5 ms rise and a 40 ms fall: at 0.16 s the fall gives 0.5.
      // Both ends reach zero, so the beep starts and stops without a click.
      const float env =
          static_cast<float>(std::min({1.0, t / 0.005, std::max(0.0, (length(v) - t) / 0.04)}));
      return 0.25f * env * tone(660, t);
    }
    case VoiceKind::Click: {
      const float env = static_cast<float>(std::exp(-t / 0.008));
      return 0.35f * env * (0.6f * tone(1800, t) + 0.4f * noise(v.noise));
    }
    case VoiceKind::Engine: {
      // The phase runs at the gliding pitch, so the note bends without clicks. It counts two
      // firings (the period of the half-rate rumble); the harmonics come from one sine and
      // cosine by the recurrence sin(kp) = 2 cos(p) sin((k-1)p) - sin((k-2)p).
      v.pitch += (v.targetPitch - v.pitch) * glide_;
      v.phase += v.pitch / rate_;
      // The half-rate sine repeats only after two cycles; wrapping at 1 would flip its sign and
      // make a jump.
      if (v.phase >= 2) v.phase -= 2;
      const float half = static_cast<float>(0.5 * kTwoPi * v.phase);
      const float sh = std::sin(half), ch = std::cos(half);
      const float s1 = 2 * sh * ch, c1 = 1 - 2 * sh * sh;
      float before = 0, sk = s1;
      float raw = 0.4f * sh + s1;  // every other firing is heavier
      // Adds harmonics 2 to 5, each at 1/k of the strength of the first.
      for (int k = 2; k <= 5; ++k) {
        const float next = 2 * c1 * sk - before;
        before = sk;
        sk = next;
        raw += sk / static_cast<float>(k);
      }
      v.filter += 0.3f * (raw + 0.15f * noise(v.noise) - v.filter);
      const float env = static_cast<float>(std::min(1.0, t / 0.05));
      return 0.2f * env * v.filter;
    }
    case VoiceKind::Horn: {
      const float env = static_cast<float>(std::min(1.0, t / 0.01));
      const float a = tone(370, t), b = tone(440, t);
      // Cubing a sine adds its third harmonic, which gives the two plain tones a harder edge.
      return 0.16f * env * (a + b + 0.3f * a * a * a + 0.3f * b * b * b);
    }
    case VoiceKind::Squeal: {
      // The pitch wavers between 1320 and 1480 Hz six times a second. The phase is summed step by
      // step because multiplying a changing frequency by the whole time would bend the note more
      // and more.
      const double hz = 1400 + 80 * std::sin(kTwoPi * 6 * t);
      v.phase += hz / rate_;
      const float env = static_cast<float>(std::min(1.0, t / 0.03));
      return 0.15f * env * static_cast<float>(std::sin(kTwoPi * v.phase)) *
             (0.8f + 0.2f * noise(v.noise));
    }
    case VoiceKind::Clunk: {
      v.filter += 0.2f * (noise(v.noise) - v.filter);
      const float env = static_cast<float>(std::exp(-t / 0.025));
      return 0.3f * env * (0.6f * tone(90, t) + 0.6f * v.filter);
    }
    case VoiceKind::Hiss: {
      // Noise with its low end taken out (the noise less a slow follower of it): air let out.
      const float n = noise(v.noise);
      v.filter += 0.08f * (n - v.filter);
      const float env = static_cast<float>(std::min(1.0, t / 0.015) * std::exp(-t / 0.22));
      return 0.3f * env * (n - v.filter);
    }
  }
  return 0;
}

void Synth::setCues(const std::vector<SoundCue>& cues) {
  // Triggered voices are passed over here and in the search below: their keys come from a counter
  // of their own and may equal a cue's key.
  for (Voice& v : voices_)
    if (!v.detached) {
      auto it =
          std::find_if(cues.begin(), cues.end(), [&](const SoundCue& c) { return c.key == v.key; });
      if (it == cues.end()) {
        // The voice stays in the list while its gain falls to zero, so the sound does not stop
        // with a click.
        v.released = true;
        v.target = 0;
      } else {
        v.target = std::clamp(it->gain, 0.0f, 1.0f);
        v.targetPitch = it->pitch > 0 ? it->pitch : kIdleNote;
      }
    }
  for (const SoundCue& c : cues) {
    const bool known = std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
      return !v.detached && !v.released && v.key == c.key;
    });
    if (known) continue;
    const float g = std::clamp(c.gain, 0.0f, 1.0f);
    // The noise seed comes from the key: the same sound always sounds the same.
    const auto seed = static_cast<uint32_t>(c.key ^ (c.key >> 32)) | 1u;
    // Gain and pitch start at their targets, so a new sound has its full attack and an engine does
    // not slide up from 0 Hz. The low bit set in the seed keeps the noise state from being zero.
    voices_.push_back(Voice{c.key, c.kind, c.loops, false, false, g, g, 0, seed, 0});
    voices_.back().pitch = voices_.back().targetPitch = c.pitch > 0 ? c.pitch : kIdleNote;
  }
}

void Synth::trigger(VoiceKind kind, float gain) {
  const float g = std::clamp(gain, 0.0f, 1.0f);
  // The counter also goes into the noise seed, so successive triggers get different noise.
  const uint64_t key = ++nextDetached_;
  voices_.push_back(Voice{key, kind, false, true, false, g, g, 0, 0x9e3779b9u ^ uint32_t(key), 0});
}

void Synth::render(float* out, int frames, int channels) {
  const int n = frames * std::max(channels, 1);
  std::fill(out, out + n, 0.0f);
  // Leaves after the buffer is silenced but before any voice is touched, so a pause also holds
  // fades where they are.
  if (paused_ || frames <= 0 || channels <= 0) return;
  // The gain change per sample: at 48000 Hz it is 1/480, so a change from 0 to 1 takes 480 samples
  // and one of a half takes 240.
  const float step = 1.0f / static_cast<float>(kGainRampSeconds * rate_);
  for (Voice& v : voices_) {
    const auto end = static_cast<uint64_t>(length(v) * rate_);
    for (int i = 0; i < frames; ++i) {
      if (!v.loops && v.pos >= end) break;
      if (v.gain < v.target)
        v.gain = std::min(v.target, v.gain + step);
      else if (v.gain > v.target)
        v.gain = std::max(v.target, v.gain - step);
      // The sample is computed even at zero gain, so that a silent voice keeps moving on.
      const float s = sample(v) * v.gain;
      ++v.pos;
      for (int c = 0; c < channels; ++c) out[i * channels + c] += s;
    }
  }
  // Clamped only after all voices are added, since together they can pass 1 where each alone does
  // not.
  for (int i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  // A voice ends when it has played to its end or faded out after its cue went.
  std::erase_if(voices_, [&](const Voice& v) {
    return (!v.loops && v.pos >= static_cast<uint64_t>(length(v) * rate_)) ||
           (v.released && v.gain <= 0);
  });
}

}  // namespace backend
