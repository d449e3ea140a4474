// A sound emitter on a scene object: its clip, volume, mute and loop flags.
//
// play() starts the clip from the beginning; it then plays for the clip's length (AudioClips) in
// real time, or until stop() when the length is unknown or the source loops. playOneShot(clip)
// plays a clip once on top (until stop() when its
// length is unknown), without changing the source's own clip or isPlaying(). A muted source
// goes on playing silently. Disabling the source or deactivating its object stops it; a source
// that is not active and enabled does not start (one console line). With playOnAwake the clip
// starts whenever the source becomes active and enabled.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/unit_float.h"

namespace eng {

class AudioSource : public Component {
 public:
  std::string clip;
  UnitFloat volume = 1.0f;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = true;
  // Background music: heard at the listener's music volume instead of its effects volume.
  bool music = false;

  void play();
  void playOneShot(const std::string& clipName);
  void stop();
  bool isPlaying() const;
  // Playing and heard: not muted and the listener's volume for it above 0.
  bool audible() const;
  void setMute(bool m) { mute = m; }

  // One-shot clips still sounding (the backend and tests read them).
  std::vector<std::string> oneShotsPlaying() const;
  // Every sound playing now (the source's clip first, then its one-shots), with the real time
  // it started at: the windowed backend tells a sound started again from one that goes on.
  struct Sound {
    std::string clip;
    double start;
    bool loops;
  };
  std::vector<Sound> soundsPlaying() const;
  // How many times play() and playOneShot() started a sound.
  int plays() const { return plays_; }

  void onEnable() override;
  void onDisable() override { stop(); }

 private:
  static constexpr size_t kMaxOneShots = 16;
  struct OneShot {
    std::string clip;
    double start;
    double length;
  };
  double now() const;
  double clipLength(const std::string& name) const;
  bool canStart(const char* what);

  bool playing_ = false;
  double start_ = 0;
  double length_ = -1;
  std::vector<OneShot> oneShots_;
  int plays_ = 0;
};

}  // namespace eng
