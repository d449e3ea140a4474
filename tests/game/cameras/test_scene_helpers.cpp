// The splash timer and the menu-only object, on fixture scenes.
#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "game/support/frames.h"

namespace {
// Built from the source directory, so the test doesn't depend on where it is started.
const std::string kScenes = std::string(CITYHAUL_SOURCE_DIR) + "/tests/fixtures/presentation";

// Looks at root objects only; a child of that name isn't found.
bool has(const eng::World& w, const std::string& name) {
  for (auto* r : w.roots())
    if (r->name() == name) return true;
  return false;
}
}  // namespace

TEST(DestroyCustom, SurvivesInTheMenuSceneOnly) {
  eng::World w;
  eng::SceneManager scenes(w, kScenes);
  ASSERT_TRUE(scenes.loadScene("menu"));
  // loadScene only requests the change; this call carries it out without waiting for a frame.
  ASSERT_TRUE(scenes.applyPendingNow());
  gametest::run(w, 1);
  EXPECT_TRUE(has(w, "MenuOnly"));
  ASSERT_TRUE(scenes.loadScene("Level"));
  ASSERT_TRUE(scenes.applyPendingNow());
  // The object is there right after loading and goes in the first frame, so the check below can't
  // pass merely because it was absent.
  ASSERT_TRUE(has(w, "MenuOnly"));
  w.tick(gametest::kFrame);
  EXPECT_FALSE(has(w, "MenuOnly"));
  EXPECT_TRUE(has(w, "Ground"));
  EXPECT_EQ(w.console().size(), 0u);
}

TEST(AAA, SplashLoadsTheMenuAfterThreeSeconds) {
  eng::World w;
  eng::SceneManager scenes(w, kScenes);
  ASSERT_TRUE(scenes.loadScene(0));
  ASSERT_TRUE(scenes.applyPendingNow());
  gametest::run(w, 2.9);
  EXPECT_EQ(scenes.activeSceneName(), "Splash");
  // The seconds waited are added to the 2.9 already run, giving 3.0 within one and a half frames
  // of 1/60 s.
  double t = gametest::runUntil(w, [&] { return scenes.activeSceneName() == "menu"; });
  EXPECT_NEAR(2.9 + t, 3.0, 1.5 / 60);
  gametest::run(w, 1);
  EXPECT_TRUE(has(w, "MenuOnly"));  // the menu's own, left in place
}
