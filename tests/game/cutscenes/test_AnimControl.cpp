// The animation toggle: automatic reverse after 3 s of real time, busy presses ignored, the
// early reverse.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "game/cutscenes/AnimControl.h"
#include "game/support/frames.h"

using gametest::run;

namespace {

struct Door {
  eng::World w;
  eng::Animator* anim;
  AnimControl* toggle;
  Door() {
    auto& o = w.createObject("Door");
    anim = &o.addComponent<eng::Animator>();
    toggle = &o.addComponent<AnimControl>();
    w.tick(gametest::kFrame);  // start: the toggle takes the controller and disables it
  }
  bool reversed() const { return anim->getBool("reverseAnim"); }
};

}  // namespace

TEST(AnimControl, StartDisablesTheController) {
  Door d;
  EXPECT_FALSE(d.anim->enabled());
  EXPECT_FALSE(d.toggle->busy());
}

TEST(AnimControl, ThreeQuickPressesOpenOnceAndReverseThreeSecondsAfterTheFirst) {
  Door d;
  d.toggle->AnimPLay();
  EXPECT_TRUE(d.anim->enabled());
  EXPECT_FALSE(d.reversed());
  EXPECT_TRUE(d.toggle->busy());
  run(d.w, 0.2);
  d.toggle->AnimPLay();
  run(d.w, 0.2);
  d.w.callOperation(*d.toggle, "AnimPLay");
  EXPECT_EQ(gametest::countLogged(d.w, "OpenAnim"), 3);
  EXPECT_EQ(d.toggle->openings(), 1);
  double start = d.w.time().realtimeSinceStartup() - 0.4;
  double took = gametest::runUntil(d.w, [&] { return d.reversed(); });
  EXPECT_NEAR(d.w.time().realtimeSinceStartup() - start, 3.0, 1.5 / 60);
  EXPECT_GT(took, 0);
  EXPECT_FALSE(d.toggle->busy());
  EXPECT_EQ(d.toggle->openings(), 0);
}

TEST(AnimControl, TheThreeSecondWaitIgnoresTheTimeScale) {
  for (float scale : {1.0f, 0.01f, 0.0f}) {
    Door d;
    d.w.setTimeScale(scale);
    d.toggle->AnimPLay();
    double took = gametest::runUntil(
        d.w, [&] { return d.reversed(); }, 10);
    EXPECT_NEAR(took, 3.0, 1.5 / 60) << "time scale " << scale;
  }
}

TEST(AnimControl, AnOutsideReverseEndsTheBusyTimeAndTheNextPressReversesAtOnce) {
  Door d;
  d.toggle->AnimPLay();
  run(d.w, 1);
  d.toggle->SetReverse();
  EXPECT_TRUE(d.reversed());
  EXPECT_FALSE(d.toggle->busy());
  EXPECT_EQ(d.toggle->openings(), 1);  // not reset
  d.toggle->AnimPLay();                // the second opening: reversed at once
  EXPECT_TRUE(d.reversed());
  EXPECT_FALSE(d.toggle->busy());
  EXPECT_EQ(d.toggle->openings(), 0);
  // The first press's reverse falls due at 3 s and finds the animation reversed already.
  run(d.w, 3);
  EXPECT_TRUE(d.reversed());
  EXPECT_FALSE(d.toggle->busy());
  // A fresh opening after all that waits its full 3 s again.
  d.toggle->AnimPLay();
  EXPECT_FALSE(d.reversed());
  EXPECT_NEAR(gametest::runUntil(d.w, [&] { return d.reversed(); }), 3.0, 1.5 / 60);
}

TEST(AnimControl, DisAbleAnimAndTheValidator) {
  Door d;
  d.toggle->AnimPLay();
  d.w.callOperation(*d.toggle, "DisAbleAnim");
  EXPECT_FALSE(d.anim->enabled());
  eng::CheckReport r;
  d.toggle->type()->check(*d.toggle, r);
  EXPECT_TRUE(r.ok());
  auto& bare = d.w.createObject("Bare").addComponent<AnimControl>();
  eng::CheckReport bad;
  bare.type()->check(bare, bad);
  EXPECT_FALSE(bad.ok());
}
