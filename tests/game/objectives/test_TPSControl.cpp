// The cutting window of the axe-wielding character.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "game/objectives/TPSControl.h"
#include "game/support/frames.h"

using gametest::run;

namespace {
// Plays swings of a character frame by frame and notes when the static cuttingDone flag flips. A
// test takes the start time, calls CutTree(), and compares the times returned by watch() with it.
// The flag belongs to the class, so the constructor resets the statics before building the
// character.
struct Lumberjack {
  eng::World w;
  eng::Animator* anim;
  TPSControl* ctl;
  Lumberjack() {
    eng::TypeRegistry::global().resetStatics();
    auto& o = w.createObject("Villager");
    anim = &o.addComponent<eng::Animator>();
    anim->states = {"Grounded", "TreeCut"};
    ctl = &o.addComponent<TPSControl>();
    w.tick(gametest::kFrame);
  }
  // The window's state sampled every frame over `seconds`; returns the times it changed.
  std::vector<std::pair<double, bool>> watch(double seconds) {
    std::vector<std::pair<double, bool>> changes;
    bool last = TPSControl::cuttingDone;
    for (long long n = std::llround(seconds * 60); n > 0; --n) {
      w.tick(gametest::kFrame);
      // The assignment inside the call both records the new state and updates the value that the
      // next frame is compared with.
      if (TPSControl::cuttingDone != last) changes.emplace_back(w.time().time(), last = !last);
    }
    return changes;
  }
};
}  // namespace

TEST(TPSControl, OneSwingOpensTheWindowForOnePointOneSeconds) {
  Lumberjack l;
  double t0 = l.w.time().time();
  l.ctl->CutTree();
  EXPECT_TRUE(TPSControl::cuttingDone);
  EXPECT_EQ(l.anim->currentState(), "TreeCut");
  // Stops just short of 0.7 seconds, when the swing logs its line.
  run(l.w, 0.69);
  EXPECT_FALSE(gametest::logged(l.w, "set cut on now"));
  auto changes = l.watch(1);
  EXPECT_TRUE(gametest::logged(l.w, "set cut on now"));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FALSE(changes[0].second);
  // One and a half frames, 0.025 seconds, is the margin because changes are seen only at frame
  // ends.
  EXPECT_NEAR(changes[0].first - t0, 1.1, 1.5 / 60);
  l.ctl->StopCutting();
  EXPECT_EQ(l.anim->currentState(), "Grounded");
}

TEST(TPSControl, SecondSwingAfterOneSecondClosesAtOnePointOneReopensAtOnePointSeven) {
  Lumberjack l;
  double t0 = l.w.time().time();
  l.ctl->CutTree();
  run(l.w, 1.0);
  // The second swing starts at 1.0, before the first closes the window at 1.1. Its own steps come
  // 0.7 and 1.1 seconds later, at 1.7 and 2.1, which gives three changes.
  l.w.callOperation(*l.ctl, "CutTree");
  auto changes = l.watch(1.5);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_FALSE(changes[0].second);
  EXPECT_NEAR(changes[0].first - t0, 1.1, 1.5 / 60);
  EXPECT_TRUE(changes[1].second);
  EXPECT_NEAR(changes[1].first - t0, 1.7, 1.5 / 60);
  EXPECT_FALSE(changes[2].second);
  EXPECT_NEAR(changes[2].first - t0, 2.1, 1.5 / 60);
  EXPECT_EQ(gametest::countLogged(l.w, "set cut on now"), 2);
}

TEST(TPSControl, ASlowerTimeScaleStretchesTheWindow) {
  Lumberjack l;
  l.w.setTimeScale(0.5f);
  l.ctl->CutTree();
  double took = gametest::runUntil(l.w, [] { return !TPSControl::cuttingDone; });
  // The window lasts 1.1 game seconds, and at half speed that takes 1.1 / 0.5 = 2.2 real seconds.
  EXPECT_NEAR(took, 2.2, 1.5 / 60);
}
