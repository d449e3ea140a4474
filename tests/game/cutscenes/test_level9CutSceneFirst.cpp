// Level 9's opening: canvases off for four seconds of game time, then the level.
#include <gtest/gtest.h>

#include "game/cutscenes/level9CutSceneFirst.h"
#include "game/support/frames.h"

TEST(level9CutSceneFirst, HidesTheCanvasesThenSwapsTheSceneForTheLevel) {
  for (float scale : {1.0f, 0.25f}) {
    eng::World w;
    w.setTimeScale(scale);
    auto& gameplay = w.createObject("GameplayCanvas");
    auto& main = w.createObject("MainCanvas");
    auto& level = w.createObject("Level9");
    level.setActive(false);
    auto& scene = w.createObject("Level9CutScene");
    // The scene is off while its component gets its references, because the opening begins on
    // activation and hides the canvases at once, before any tick.
    scene.setActive(false);
    auto& c = scene.addComponent<level9CutSceneFirst>();
    c.gameplayCanvas = &gameplay;
    c.mainCanvas = &main;
    c.level9 = &level;
    c.level9CutScene = &scene;
    scene.setActive(true);
    EXPECT_FALSE(gameplay.activeSelf());
    EXPECT_FALSE(main.activeSelf());
    double took = gametest::runUntil(w, [&] { return level.activeSelf(); });
    // runUntil measures real time, so four game seconds at scale 0.25 take 16.
    EXPECT_NEAR(took, 4.0 / scale, 1.5 / 60) << "time scale " << scale;
    EXPECT_TRUE(gameplay.activeSelf());
    EXPECT_TRUE(main.activeSelf());
    EXPECT_FALSE(scene.activeSelf());
    // The sequence leaves nothing scheduled that could fire into the running level.
    EXPECT_EQ(w.pendingDelayedCalls(), 0u);
  }
}
