/*
 * Checks how long a sound counts as playing, what makes it audible, and how an animator switches
 * states and keeps its booleans. Each test gets a fresh world with platform services, adds one
 * object with the component under test, and lets time pass by ticking that world. Clip lengths are
 * registered by hand, which fixes when a sound ends. Refused calls show up as console lines.
 */
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"

namespace {

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() : services(world, "") {}
  void run(double seconds) {
    // The 1e-9 absorbs rounding in the summed steps: ten additions of 0.1 end just below 1, which
    // would otherwise give an eleventh tick. run(0.5) makes five.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) world.tick(0.1);
  }
  // Declared before services, which is constructed from it and must be destroyed before it.
  eng::World world;
  eng::PlatformServices services;
};

}  // namespace

TEST_F(AudioTest, SourcePlaysForItsClipLengthInRealTime) {
  services.clips.add("crash", 1.0);
  auto& obj = world.createObject("Hurdle");
  auto& src = obj.addComponent<eng::AudioSource>();
  EXPECT_FALSE(src.isPlaying());  // no clip: play on awake has nothing to play
  src.clip = "crash";
  world.setTimeScale(0.01f);  // sound is not slowed by the time scale
  src.play();
  run(0.5);
  EXPECT_TRUE(src.isPlaying());
  // 1.1 s in total, past the 1.0 s clip. By scaled time only 0.011 s would have gone by.
  run(0.6);
  EXPECT_FALSE(src.isPlaying());

  src.clip = "music";  // unknown length: plays until stopped
  src.loop = false;
  src.play();
  run(100);
  EXPECT_TRUE(src.isPlaying());
  src.mute = true;
  EXPECT_TRUE(src.isPlaying());
  EXPECT_FALSE(src.audible());
  src.mute = false;
  // Unmuted just before, so the silence below comes from the listener's volume alone, held at 0
  // for a negative value.
  services.listener.setVolume(-3);
  EXPECT_EQ(services.listener.volume(), 0);
  EXPECT_FALSE(src.audible());
  services.listener.setVolume(1);
  EXPECT_TRUE(src.audible());
  src.stop();
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, OneShotsAndActivation) {
  services.clips.add("hit", 0.3);
  auto& obj = world.createObject("Axe");
  // Switched off before the source is added, so play on awake waits until the clip is set.
  obj.setActive(false);
  auto& src = obj.addComponent<eng::AudioSource>();
  src.clip = "loop";
  src.loop = true;
  src.play();  // inactive: refused
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(world.console().size(), 1u);
  obj.setActive(true);  // play on awake
  EXPECT_TRUE(src.isPlaying());
  src.playOneShot("hit");
  EXPECT_EQ(src.oneShotsPlaying(), std::vector<std::string>{"hit"});
  EXPECT_EQ(src.clip, "loop");
  // Outlasts the 0.3 s one-shot, while the looping clip beside it goes on.
  run(0.4);
  EXPECT_TRUE(src.oneShotsPlaying().empty());
  EXPECT_TRUE(src.isPlaying());
  src.setEnabled(false);
  EXPECT_FALSE(src.isPlaying());
  // The start on awake and the one-shot; the refused play() is not counted.
  EXPECT_EQ(src.plays(), 2);
}

TEST_F(AudioTest, AnimatorPlaysKnownStatesAndKeepsBooleans) {
  auto& obj = world.createObject("cover");
  // Inactive until the states are filled in, so the animator wakes with its list and starts in the
  // first one.
  obj.setActive(false);
  auto& anim = obj.addComponent<eng::Animator>();
  anim.type()->field("states")->set(
      anim, eng::FieldValue::ofList(
                {eng::FieldValue::ofText("New State"), eng::FieldValue::ofText("truckCover")}));
  obj.setActive(true);
  EXPECT_EQ(anim.currentState(), "New State");
  world.callOperation(anim, "play", eng::FieldValue::ofText("truckCover"));
  EXPECT_EQ(anim.currentState(), "truckCover");
  world.tick(0.5);
  EXPECT_NEAR(anim.stateTime(), 0.5, 1e-9);
  anim.setEnabled(false);
  world.tick(0.5);
  EXPECT_NEAR(anim.stateTime(), 0.5, 1e-9);  // a disabled controller does not advance
  // An unknown state leaves the current one running and writes the test's only console line.
  anim.play("nope");
  EXPECT_EQ(anim.currentState(), "truckCover");
  EXPECT_EQ(world.console().size(), 1u);

  EXPECT_FALSE(anim.getBool("reverseAnim"));
  anim.setBool("reverseAnim", true);
  EXPECT_TRUE(anim.getBool("reverseAnim"));
  anim.setBool("reverseAnim", false);
  EXPECT_FALSE(anim.getBool("reverseAnim"));
  // Both setBool calls share one entry: setting false overwrites the value and does not remove it.
  EXPECT_EQ(anim.parameters.size(), 1u);
}
