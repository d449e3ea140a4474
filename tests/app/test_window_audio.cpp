// The windowed player's sound, checked without an audio device: the synthesiser renders into a
// buffer, and the cues come from a world's audio sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "backend/audio_output.h"
#include "backend/synth.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"

namespace {

using backend::SoundCue;
using backend::Synth;
using backend::VoiceKind;

// Samples per second for each channel. The helpers below use it to turn seconds into sample
// positions.
constexpr int kRate = 48000;

// Renders `seconds` of stereo sound in callback-sized blocks; returns the left channel.
std::vector<float> render(Synth& synth, double seconds) {
  std::vector<float> left;
  // Holds 512 frames with left and right interleaved, so frame `i` is at 2 * i and 2 * i + 1. Both
  // sides must be equal.
  std::vector<float> block(2 * 512);
  const auto frames = static_cast<size_t>(seconds * kRate);
  // Only whole blocks are rendered, so the synthesiser may run past the requested time: 0.1
  // seconds is 4800 frames, which takes 10 blocks or 5120 frames. The surplus is cut off below,
  // and the next call continues after it.
  while (left.size() < frames) {
    synth.render(block.data(), 512, 2);
    for (int i = 0; i < 512; ++i) {
      EXPECT_EQ(block[2 * i], block[2 * i + 1]);
      left.push_back(block[2 * i]);
    }
  }
  left.resize(frames);
  return left;
}

// The loudness between two times in seconds, as the root of the mean square. `to` must not lie
// beyond the rendered sound, because the index is not checked; an empty range gives 0.
float rms(const std::vector<float>& s, double from, double to) {
  const auto a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(to * kRate);
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
  return b > a ? static_cast<float>(std::sqrt(sum / double(b - a))) : 0.0f;
}

TEST(WindowAudio, ClipNamesPickTheirVoice) {
  // `engine` is a hum even without looping, and `Blade_Hit` shows that a name with capitals is
  // recognised.
  struct Case {
    const char* clip;
    bool loops;
    VoiceKind kind;
  } cases[] = {
      {"crash", false, VoiceKind::Crash},        {"Blade_Hit", false, VoiceKind::Crash},
      {"menu_music", true, VoiceKind::Hum},      {"engine", false, VoiceKind::Hum},
      {"button_click", false, VoiceKind::Chime}, {"coin", false, VoiceKind::Chime},
      {"horn", false, VoiceKind::Beep},          {"wind", true, VoiceKind::Hum},
  };
  for (const Case& c : cases) EXPECT_EQ(backend::voiceFor(c.clip, c.loops), c.kind) << c.clip;
}

TEST(WindowAudio, ACrashIsLoudAtOnceThenDecaysToSilence) {
  Synth synth(kRate);
  synth.setCues({SoundCue{1, VoiceKind::Crash, 1.0f, false}});
  const std::vector<float> s = render(synth, 1.0);
  const float start = rms(s, 0, 0.05), middle = rms(s, 0.2, 0.3), late = rms(s, 0.5, 0.7);
  EXPECT_GT(start, 0.1f);
  EXPECT_LT(middle, start / 4);
  EXPECT_LT(late, 0.01f);
  // Exactly zero and not just quiet: the voice must be finished and must not start again while its
  // cue stays in the set.
  EXPECT_EQ(rms(s, 0.7, 1.0), 0.0f);  // ended, though its cue is still there
  EXPECT_EQ(synth.voices(), 0u);
  // The same cue on a fresh synthesiser sounds exactly the same.
  Synth again(kRate);
  again.setCues({SoundCue{1, VoiceKind::Crash, 1.0f, false}});
  // Compares every sample, so whatever the crash is made of has to be repeatable from one
  // synthesiser to the next.
  EXPECT_EQ(render(again, 1.0), s);
}

TEST(WindowAudio, EveryVoiceSoundsAndScalesWithItsGain) {
  for (VoiceKind kind : {VoiceKind::Crash, VoiceKind::Chime, VoiceKind::Hum, VoiceKind::Beep}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Two synthesisers, so the two gains are measured from the same starting point and cannot mix.
    Synth full(kRate), half(kRate);
    full.setCues({SoundCue{7, kind, 1.0f, false}});
    half.setCues({SoundCue{7, kind, 0.5f, false}});
    const float a = rms(render(full, 0.15), 0, 0.15), b = rms(render(half, 0.15), 0, 0.15);
    EXPECT_GT(a, 0.01f);
    // Half the gain must give half the loudness, within one percent of the full one.
    EXPECT_NEAR(b, a / 2, a * 0.01f);
  }
}

TEST(WindowAudio, LoopsGoOnUntilTheirCueGoesThenFadeOut) {
  Synth synth(kRate);
  const SoundCue music{3, VoiceKind::Hum, 1.0f, true};
  synth.setCues({music});
  std::vector<float> s = render(synth, 5.0);
  EXPECT_GT(rms(s, 4.5, 5.0), 0.03f);  // still humming long after a non-looping hum would end
  // `setCues` replaces the whole set, so leaving a cue out is how a loop is told to end.
  synth.setCues({});                   // stopped
  s = render(synth, 0.1);
  // The first 0.02 seconds, 960 frames, are left out because the fade takes place there. After it
  // the silence must be exact.
  EXPECT_EQ(rms(s, 0.02, 0.1), 0.0f);  // faded out within the gain ramp
  EXPECT_EQ(synth.voices(), 0u);
}

TEST(WindowAudio, MixingClampsToFullScale) {
  Synth synth(kRate);
  std::vector<SoundCue> cues;
  // Each cue has its own key and so its own voice. The 24 equal beeps start together and add up
  // far beyond full scale, so the peaks are exactly 1 and -1 only if the sum is clamped.
  for (uint64_t k = 1; k <= 24; ++k) cues.push_back(SoundCue{k, VoiceKind::Beep, 1.0f, false});
  synth.setCues(cues);
  const std::vector<float> s = render(synth, 0.1);
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  EXPECT_EQ(*hi, 1.0f);
  EXPECT_EQ(*lo, -1.0f);
}

TEST(WindowAudio, PausedRendersSilenceAndHoldsItsVoices) {
  Synth synth(kRate);
  synth.setCues({SoundCue{1, VoiceKind::Crash, 1.0f, false}});
  synth.setPaused(true);
  // A full second is longer than a crash lasts, so if paused time counted the crash would be over
  // before play resumes.
  EXPECT_EQ(rms(render(synth, 1.0), 0, 1.0), 0.0f);
  synth.setPaused(false);
  EXPECT_GT(rms(render(synth, 0.05), 0, 0.05), 0.1f);  // the crash starts when play resumes
}

TEST(WindowAudio, AButtonClickIsAShortTickWhateverTheCues) {
  Synth synth(kRate);
  synth.trigger(VoiceKind::Click, 1.0f);
  // The empty set would end a looping voice, but a triggered click belongs to no cue and must
  // still be heard.
  synth.setCues({});
  const std::vector<float> s = render(synth, 0.1);
  EXPECT_GT(rms(s, 0, 0.01), 0.05f);
  EXPECT_EQ(rms(s, 0.05, 0.1), 0.0f);
}

// Cues from a world's sources.
class WorldAudio : public ::testing::Test {
 protected:
  // `services` is built on `world`, so `world` has to be declared before it: members are
  // constructed in the order of declaration and destroyed in reverse.
  WorldAudio() : services(world, "") {}
  eng::AudioSource& source(const char* clip) {
    auto& s = world.createObject("Bus").addComponent<eng::AudioSource>();
    s.clip = clip;
    return s;
  }
  // Takes the cues afresh and hands them to the one synthesiser of the test, so voices carry on
  // from call to call. After a change to silence, a first short call uses up the gain ramp before
  // an exact zero can be expected.
  float heard(double seconds) {
    synth.setCues(backend::soundCues(world));
    return rms(render(synth, seconds), 0, seconds);
  }
  eng::World world;
  eng::PlatformServices services;
  Synth synth{kRate};
};

TEST_F(WorldAudio, SourcesPlayingGiveCuesAtTheirVolumeTimesTheListener) {
  eng::AudioSource& crash = source("crash");
  EXPECT_TRUE(backend::soundCues(world).empty());  // nothing playing
  crash.volume = 0.5f;
  crash.playOneShot("crash");
  services.listener.setVolume(0.5f);
  std::vector<SoundCue> cues = backend::soundCues(world);
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0].kind, VoiceKind::Crash);
  // The source's volume times the listener's: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(cues[0].gain, 0.25f);
  // The key has to stay the same between two queries, since the synthesiser uses it to tell a
  // sound that goes on from a new one.
  EXPECT_EQ(backend::soundCues(world)[0].key, cues[0].key);  // the same sound going on
  // Moves the world on by only 0.1 seconds, so the first crash is still playing when the second
  // begins and both give a cue.
  world.tick(0.1);
  crash.playOneShot("crash");  // a second crash on top: a second voice
  cues = backend::soundCues(world);
  ASSERT_EQ(cues.size(), 2u);
  EXPECT_NE(cues[0].key, cues[1].key);

  eng::AudioSource& music = source("menu_music");
  music.loop = true;
  music.play();
  cues = backend::soundCues(world);
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_TRUE(cues[2].loops);
  EXPECT_EQ(cues[2].kind, VoiceKind::Hum);
  music.gameObject().setActive(false);  // stops it
  // The two crashes remain; only the cue of the deactivated music is gone.
  EXPECT_EQ(backend::soundCues(world).size(), 2u);
}

TEST_F(WorldAudio, MusicPlaysAtTheMusicVolumeAndEverythingElseAtTheEffectsVolume) {
  eng::AudioSource& music = source("menu_music");
  music.loop = true;
  music.music = true;
  music.play();
  eng::AudioSource& crash = source("crash");
  crash.playOneShot("crash");
  services.listener.setVolume(0.5f);
  services.listener.setMusicVolume(0.4f);
  services.listener.setEffectsVolume(0.8f);
  const std::vector<SoundCue> cues = backend::soundCues(world);
  ASSERT_EQ(cues.size(), 2u);
  // The music gets 0.5 * 0.4 = 0.2 and the crash 0.5 * 0.8 = 0.4. The two are told apart by kind
  // because the test does not rely on the order of the cues.
  for (const SoundCue& c : cues) EXPECT_FLOAT_EQ(c.gain, c.kind == VoiceKind::Hum ? 0.2f : 0.4f);
  // Setting one of the two volumes to zero must silence its own group and leave the other audible,
  // so both directions are tried.
  services.listener.setMusicVolume(0);
  EXPECT_FALSE(music.audible());
  EXPECT_TRUE(crash.audible());
  services.listener.setMusicVolume(1);
  services.listener.setEffectsVolume(0);
  EXPECT_TRUE(music.audible());
  EXPECT_FALSE(crash.audible());
}

TEST_F(WorldAudio, ListenerVolumeZeroAndMuteAreSilent) {
  eng::AudioSource& music = source("menu_music");
  music.loop = true;
  music.play();
  EXPECT_GT(heard(0.5), 0.03f);
  services.listener.setVolume(0);  // the game's sound switch off
  heard(0.05);                     // fades within the gain ramp
  EXPECT_EQ(heard(0.5), 0.0f);
  services.listener.setVolume(1);
  // The music is not started again here, so hearing it shows that zero volume did not end the
  // loop.
  EXPECT_GT(heard(0.5), 0.03f);  // and back: the loop goes on
  music.mute = true;
  heard(0.05);
  EXPECT_EQ(heard(0.5), 0.0f);
  // Muting silences the voice but keeps it, unlike `stop` below, after which no voice is left.
  EXPECT_EQ(synth.voices(), 1u);  // a muted source plays on silently
  music.mute = false;
  EXPECT_GT(heard(0.5), 0.03f);
  music.stop();
  heard(0.05);
  EXPECT_EQ(heard(0.5), 0.0f);
  EXPECT_EQ(synth.voices(), 0u);
}

}  // namespace
