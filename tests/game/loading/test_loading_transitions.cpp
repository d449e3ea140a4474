// Real transitions: the wait in real time, the held-back background load, the progress shown.
#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "game/consent/PrivacyManager.h"
#include "game/loading/loadingImage.h"
#include "game/loading/loading_with_scene.h"
#include "game/menu/menus_world.h"
#include "game/menu/vehicles_selection.h"

using menus_test::kFrame;
using menus_test::MenusWorld;

namespace {

// Keeps the label's text of every frame, read after the frame's sequences ran.
class LabelWatch : public eng::Component {
 public:
  // Static, so the record survives the scene change that removes the watched label. It is also
  // shared between tests, so build() clears it.
  static std::vector<std::string> seen;
  void onLateUpdate() override { seen.push_back(gameObject().getComponent<eng::Text>()->text); }
};
std::vector<std::string> LabelWatch::seen;

struct Transition : MenusWorld {
  eng::SceneManager scenes{world, CITYHAUL_SOURCE_DIR "/tests/fixtures/scenes/menus"};
  // Handles instead of raw pointers: the load replaces the objects they refer to, and a test can
  // then ask whether the screen still exists.
  eng::Handle<loading_with_scene> screen;
  eng::Handle<eng::Text> label;
  eng::Handle<eng::Image> bar;

  explicit Transition(int startScene) {
    // loadScene leaves a pending request; applying it at once makes the start scene active before
    // a test adds its own objects, which a later scene change would take away.
    scenes.loadScene(startScene);
    scenes.applyPendingNow();
  }
  // A real loading screen for `target`, inactive until shown.
  void build(int target) {
    auto& root = object("restart_loading", nullptr, false);
    auto& s = root.addComponent<loading_with_scene>();
    s.scene_number = target;
    auto& slider = object("bar", &root);
    bar = &slider.addComponent<eng::Image>();
    label = &child<eng::Text>("percent", &root);
    label->gameObject().addComponent<LabelWatch>();
    LabelWatch::seen.clear();
    s.slider_ = &slider;
    s.fillcounter = label.get();
    screen = &s;
  }
};

}  // namespace

ENG_COMPONENT_NAMED(LabelWatch, "menus_test_LabelWatch") {}

TEST(LoadingTransition, AfterAFailureRunsAtFullSpeedAtOnceAndLoadsFourRealSecondsLater) {
  Transition t(2);
  t.build(1);
  t.world.setTimeScale(0.01f);  // a failed level
  t.screen->gameObject().setActive(true);
  EXPECT_EQ(t.world.time().timeScale(), 1.0f);
  EXPECT_EQ(t.label->text, "0%");
  // One frame short of the wait. The count is in real seconds, so it would hold whatever the time
  // scale was.
  t.realSeconds(4.0 - kFrame);
  EXPECT_FALSE(t.scenes.hasPending());
  t.frames(2);  // the 4 s are up, then one more frame
  ASSERT_TRUE(t.scenes.hasPending());
  EXPECT_EQ(t.scenes.activeSceneName(), "level");
  // The load is held at 0.9 until the screen releases it; the label follows the bar.
  LabelWatch::seen.clear();
  // Stops as soon as the screen's handle goes empty; the bound of 10 frames keeps a load that is
  // never released from looping forever.
  for (int i = 0; i < 10 && t.screen; ++i) t.frames(1);
  EXPECT_FALSE(t.screen) << "the new scene replaces the screen";
  EXPECT_EQ(t.scenes.activeSceneName(), "menu");
  EXPECT_EQ(t.scenes.activeSceneIndex(), 1);
  // Two frames are recorded before the scene changes: the load under way at 50%, then held at 90%.
  // No 100% appears, since the new scene takes the label with it once the load is released.
  EXPECT_EQ(LabelWatch::seen, (std::vector<std::string>{"50%", "90%"}));
}

TEST(LoadingTransition, ABuildIndexThatNamesNoSceneLeavesTheLevelAsItWas) {
  Transition t(2);
  t.build(9);
  t.world.setTimeScale(0.01f);
  t.screen->gameObject().setActive(true);
  // Runs past the whole 4 s wait, because the bad index is met when the load is due. The screen
  // then has to undo its own changes: it hides and gives back the 0.01 time scale it found, not 1.
  t.realSeconds(4.0 + 2 * kFrame);
  EXPECT_FALSE(t.scenes.hasPending());
  EXPECT_EQ(t.scenes.activeSceneName(), "level");
  EXPECT_TRUE(
      t.logged("loading_with_scene: build index 9 names no scene (the build list has 0 to 2); "
               "staying in level"));
  EXPECT_FALSE(t.screen->gameObject().activeSelf());  // back to the panel it was shown over
  EXPECT_EQ(t.world.time().timeScale(), 0.01f);
}

TEST(LoadingTransition, TheValidatorCheckNamesABadBuildIndex) {
  Transition t(1);
  t.build(7);
  eng::CheckReport report;
  // Calls the type's check directly on the inactive screen, so no frame runs and no load is
  // attempted. Index 7 gives a single entry for the field; 2, the last index in the build list,
  // gives none.
  t.screen->type()->check(*t.screen, report);
  ASSERT_EQ(report.entries().size(), 1u);
  EXPECT_EQ(report.entries()[0].field, "scene_number");
  t.screen->scene_number = 2;
  eng::CheckReport good;
  t.screen->type()->check(*t.screen, good);
  EXPECT_TRUE(good.entries().empty());
}

TEST(PrivacyGate, GoToMainGoLoadsTheMenuAfterTwoRealSecondsEvenWhileFrozen) {
  Transition t(0);
  auto& root = t.object("Privacy");
  auto& gate = root.addComponent<PrivacyManager>();
  gate.loading = &t.object("loading", &root, false);
  gate.privacypanal = &t.object("privacypanal", &root, false);
  gate.cross = &t.object("cross", &root, false);
  // With game time stopped, a wait counted in game seconds would never end, so reaching the menu
  // shows that this one runs on real time.
  t.world.setTimeScale(0);
  gate.MainMenu();
  t.realSeconds(2.0 - kFrame);
  EXPECT_FALSE(t.scenes.hasPending());
  // One frame completes the 2 s and the next leaves room for the scene to be swapped in.
  t.frames(2);
  EXPECT_EQ(t.scenes.activeSceneIndex(), 1);
  EXPECT_EQ(t.scenes.activeSceneName(), "menu");
}

TEST(VehicleScreenBack, ShowsItsLoadingScreenAndLoadsThePreviousSceneTwoGameSecondsLater) {
  Transition t(2);
  auto& root = t.object("buses");
  auto& s = root.addComponent<vehicles_selection>();
  s.loading = &t.object("loading", &root, false);
  // Unlike the privacy gate, this wait is in game time: at half speed its 2 s take 4 real seconds.
  // A real-time wait would already have loaded by the check one frame before that.
  t.world.setTimeScale(0.5f);
  s.back_btn();
  EXPECT_TRUE(s.loading->activeSelf());
  t.realSeconds(4.0 - kFrame);
  EXPECT_FALSE(t.scenes.hasPending());
  t.frames(2);
  EXPECT_EQ(t.scenes.activeSceneIndex(), 1);
}

TEST(LoadingImageNext, LoadsTheFollowingSceneAndRefusesPastTheEndOfTheList) {
  Transition t(1);
  auto& next = t.object("next").addComponent<loadingImage>();
  next.LoadNextLevel();
  t.frames(1);
  EXPECT_EQ(t.scenes.activeSceneIndex(), 2);
  // A fresh object, as the first one belonged to the scene just replaced. From index 2 the next
  // would be 3, past the end of the list, so the request is logged and the scene stays.
  auto& last = t.object("last").addComponent<loadingImage>();
  last.LoadNextLevel();
  t.frames(1);
  EXPECT_EQ(t.scenes.activeSceneIndex(), 2);
  EXPECT_TRUE(t.logged(
      "loadingImage: build index 3 names no scene (the build list has 0 to 2); staying in level"));
}
