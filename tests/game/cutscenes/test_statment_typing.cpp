// The typewriter dialogue: its timeline, a long police line cut off, empty lines, a second
// activation, and a slowed time scale.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/platform/platform_services.h"
#include "game/cutscenes/statment_typing.h"
#include "game/support/frames.h"

using gametest::run;
using gametest::runUntil;

namespace {

// The whole dialogue hangs under a panel that stays inactive until open(), so a test can still
// change texts or the time scale after construction. now() gives game time while runUntil returns
// real time; the two agree at scale 1 only.
struct Dialogue {
  eng::World w;
  eng::PlatformServices services{w, ""};
  eng::GameObject& panel = w.createObject("Dialogue");
  eng::Text* police;
  eng::Text* robot;
  eng::AudioSource* voice;
  eng::GameObject* ok;
  statment_typing* typing;

  Dialogue(const std::string& policeLine, const std::string& robotLine, float timeToType = 3) {
    panel.setActive(false);
    police = &w.createObject("Police", &panel).addComponent<eng::Text>();
    auto& bubble = w.createObject("RobotBubble", &panel);
    voice = &bubble.addComponent<eng::AudioSource>();
    // Off at first, so a test can see it come on when the robot's turn starts.
    voice->setEnabled(false);
    robot = &w.createObject("Robot", &bubble).addComponent<eng::Text>();
    ok = &w.createObject("OK", &panel);
    ok->setActive(false);
    typing = &panel.addComponent<statment_typing>();
    // Order matters: the police text comes first, the robot text second.
    typing->UIText = {police, robot};
    typing->TextToType_police = policeLine;
    typing->TextToType_robot = robotLine;
    typing->TimeToType = timeToType;
    typing->ok_btn = ok;
  }
  void open() { panel.setActive(true); }
  double now() const { return w.time().time(); }
};

}  // namespace

TEST(statment_typing, DefaultTimelineTypesBothLinesThenShowsTheButton) {
  Dialogue d("Hands up!", "Beep.");  // 9 and 5 units
  d.open();
  EXPECT_EQ(statment_typing::instance.get(), d.typing);
  run(d.w, 1.5);
  // 89 / 180 * 9 = 4.45 units, cut down to 4.
  EXPECT_EQ(d.police->text, "Hand");  // progress 89/180 of 9 units, one frame behind
  double full = runUntil(d.w, [&] { return d.police->text == "Hands up!"; });
  EXPECT_NEAR(full, 1.5 + 1 / 60.0, 1.5 / 60);  // the frame after the progress reaches 1
  double robotStarts = runUntil(d.w, [&] { return d.typing->robot_text; });
  EXPECT_NEAR(d.now(), 4.1, 1.5 / 60);
  EXPECT_GT(robotStarts, 0);
  EXPECT_TRUE(d.voice->enabled());
  EXPECT_EQ(d.police->text, "Hands up!");  // untouched from here on
  runUntil(d.w, [&] { return d.robot->text == "Beep."; });
  // The robot's line takes 1.2 s from its start at 4.1, although timeToType is 3, and the button
  // follows 0.3 s later.
  EXPECT_NEAR(d.now(), 5.3, 2.5 / 60);
  EXPECT_FALSE(d.ok->activeSelf());
  runUntil(d.w, [&] { return d.ok->activeSelf(); });
  EXPECT_NEAR(d.now(), 5.6, 1.5 / 60);
  run(d.w, 2);
  EXPECT_EQ(d.robot->text, "Beep.");
  EXPECT_EQ(d.police->text, "Hands up!");
}

TEST(statment_typing, PoliceLineSlowerThanTheSwitchIsCutOffForGood) {
  Dialogue d("ABCDEFGHIJ", "ok", 8);  // 8 s to type, the robot starts at 4.1 s
  d.open();
  runUntil(d.w, [&] { return d.typing->robot_text; });
  std::string cut = d.police->text;
  // 4.1 / 8 * 10 = 5.125 units, so five letters are out when the robot takes over.
  EXPECT_EQ(cut, "ABCDE");  // about 4.1 / 8 of the line
  // Runs well past the 8 s the line would have needed, to show that typing does not resume.
  run(d.w, 10);
  EXPECT_EQ(d.police->text, cut);
  EXPECT_EQ(d.robot->text, "ok");
}

TEST(statment_typing, EmptyLinesShowEmptyTexts) {
  Dialogue d("", "");
  // Old text in the label has to be overwritten even though there is nothing to type.
  d.police->text = "stale";
  d.open();
  for (int i = 0; i < 8; ++i) {
    run(d.w, 1);
    EXPECT_EQ(d.police->text, "");
    EXPECT_EQ(d.robot->text, "");
  }
  EXPECT_TRUE(d.ok->activeSelf());
}

TEST(statment_typing, SecondActivationRetypesTheRobotLineAfterItsWait) {
  Dialogue d("Hi", "Beep beep");
  d.open();
  // Seven seconds is past the button at 5.6 s, so the first pass is complete and the second starts
  // with the clock at 7.
  run(d.w, 7);
  d.panel.setActive(false);
  // The button stays active from the first pass, so the test hides it itself to be able to see it
  // come back.
  d.ok->setActive(false);
  d.open();
  EXPECT_TRUE(d.typing->robot_text);  // not reset by activation
  // 7 + 4 = 11 s, still before the second switch at 11.1, so the full line of the first pass
  // remains on show.
  run(d.w, 4);
  EXPECT_EQ(d.robot->text, "Beep beep");
  EXPECT_FALSE(d.ok->activeSelf());
  // The full line has nine units; a shorter text marks the moment the retyping begins.
  runUntil(d.w, [&] { return d.robot->text.size() < 9; });
  EXPECT_NEAR(d.w.time().time(), 7 + 4.1, 2.5 / 60);
  runUntil(d.w, [&] { return d.ok->activeSelf(); });
  EXPECT_EQ(d.robot->text, "Beep beep");
}

TEST(statment_typing, SlowedTimeScaleStretchesTypingAndSequenceAlike) {
  Dialogue d("Hands up!", "Beep.");
  d.w.setTimeScale(0.5f);
  d.open();
  double full = runUntil(d.w, [&] { return d.police->text == "Hands up!"; });
  // 3 s of typing at scale 0.5 take 6 real seconds, and the switch at 4.1 s comes at 8.2.
  EXPECT_NEAR(full, 6.0, 2.5 / 60);
  double robot = runUntil(d.w, [&] { return d.typing->robot_text; });
  EXPECT_NEAR(full + robot, 8.2, 2.5 / 60);
}

TEST(statment_typing, LinesAreCutOnWholeCharacters) {
  // "é" is one unit, the bus emoji two: 4 units in all.
  Dialogue d("\xC3\xA9\xF0\x9F\x9A\x8C!", "x", 1.0f / 18);  // progress 0.3 per frame
  d.open();
  std::vector<std::string> seen;
  // A frame is (1/60) / (1/18) = 0.3 of the line, so the fourth step reaches 0.9 * 4 = 3.6 units:
  // the accented letter and the emoji fill three, and the "!" waits. The sixth frame shows the
  // finished text holding.
  for (int i = 0; i < 6; ++i) {
    d.w.tick(gametest::kFrame);
    seen.push_back(d.police->text);
  }
  // Progress 0, 0.3, 0.6 (2.4 units: inside the pair, so the emoji waits), 0.9, 1.
  std::vector<std::string> want = {"",
                                   "\xC3\xA9",
                                   "\xC3\xA9",
                                   "\xC3\xA9\xF0\x9F\x9A\x8C",
                                   "\xC3\xA9\xF0\x9F\x9A\x8C!",
                                   "\xC3\xA9\xF0\x9F\x9A\x8C!"};
  EXPECT_EQ(seen, want);
}

TEST(statment_typing, ValidatorWantsTwoTextsAndTheButton) {
  Dialogue d("a", "b");
  eng::CheckReport ok;
  d.typing->type()->check(*d.typing, ok);
  EXPECT_TRUE(ok.ok());
  d.typing->UIText.pop_back();
  d.typing->ok_btn = nullptr;
  eng::CheckReport bad;
  d.typing->type()->check(*d.typing, bad);
  // One entry for the missing second text and one for the missing button: the check goes on after
  // its first finding.
  EXPECT_EQ(bad.entries().size(), 2u);
}
