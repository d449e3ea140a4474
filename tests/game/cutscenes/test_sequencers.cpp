// The opening sequencers' timelines at time scale 1 and stretched at a lower one.
#include <gtest/gtest.h>

#include <functional>

#include "game/cutscenes/firstCutSceneManager.h"
#include "game/cutscenes/level3CutScene.h"
#include "game/cutscenes/level4CutScene.h"
#include "game/support/frames.h"
#include "game/support/stub_level.h"

namespace {

// Samples `state` every frame; returns the real times (from now) at which it changed, with the
// new value.
std::vector<std::pair<double, std::string>> timeline(eng::World& w, double seconds,
                                                     const std::function<std::string()>& state) {
  std::vector<std::pair<double, std::string>> out;
  std::string last = state();
  double start = w.time().realtimeSinceStartup();
  // Rounds to a whole number of frames, so a product such as 2039.9999 does not lose one: 17 s at
  // scale 0.5 is 34 real seconds, 2040 frames.
  for (long long n = std::llround(seconds * 60); n > 0; --n) {
    w.tick(gametest::kFrame);
    std::string now = state();
    // The assignment inside the call stores the new value and records it in one go. Objects that
    // switch in the same frame make one entry, and the state at the start makes none.
    if (now != last) out.emplace_back(w.time().realtimeSinceStartup() - start, last = now);
  }
  return out;
}

// One digit per object in the order given, so a state reads as a pattern: "0100" means the second
// of four is active.
std::string flags(std::initializer_list<const eng::GameObject*> objects) {
  std::string s;
  for (const auto* o : objects) s += o->activeSelf() ? '1' : '0';
  return s;
}

void expectTimes(const std::vector<std::pair<double, std::string>>& got,
                 const std::vector<std::pair<double, std::string>>& want, double scale) {
  // Stops here on a length mismatch, since the loop below indexes both lists by the size of want.
  ASSERT_EQ(got.size(), want.size()) << "time scale " << scale;
  for (size_t k = 0; k < want.size(); ++k) {
    // Wanted times are game seconds and got times are real ones: 3.5 at scale 0.5 is expected at
    // 7.0.
    EXPECT_NEAR(got[k].first, want[k].first / scale, 1.5 / 60) << "step " << k << " at " << scale;
    EXPECT_EQ(got[k].second, want[k].second) << "step " << k << " at " << scale;
  }
}

}  // namespace

TEST(firstCutSceneManager, FourShotsThenTheSoloTruck) {
  for (float scale : {1.0f, 0.5f}) {
    eng::World w;
    gametest::StubLevel level(w);
    w.setTimeScale(scale);
    auto& root = w.createObject("CutScene");
    // Inactive while the shots are filled in; the timeline counts from the activation further
    // down.
    root.setActive(false);
    auto& c = root.addComponent<firstCutSceneManager>();
    std::vector<eng::GameObject*> shots;
    for (int k = 0; k < 4; ++k) {
      auto& shot = w.createObject("Shot" + std::to_string(k), &root);
      shot.setActive(k == 0);
      shots.push_back(&shot);
    }
    c.firstStepObjects = {shots[0]};
    c.secondStepObjects = {shots[1]};
    c.thirdStepObjects = {shots[2]};
    c.forthStepObjects = {shots[3]};
    root.setActive(true);
    // The letters after the digits are T once the solo truck was asked for and R while the
    // cut-scene object is active. Sampling to 17 s, past the last step at 16.3, would also catch a
    // stray later change.
    auto got = timeline(w, 17.0 / scale, [&] {
      return flags({shots[0], shots[1], shots[2], shots[3]}) + (level.soloTruck() ? "T" : "-") +
             (root.activeSelf() ? "R" : "r");
    });
    expectTimes(got, {{3.5, "0100-R"}, {7.0, "0010-R"}, {10.0, "0001-R"}, {16.3, "0000Tr"}}, scale);
    EXPECT_EQ(w.pendingDelayedCalls(), 0u);
  }
}

TEST(firstCutSceneManager, EmptyShotsSwitchNothing) {
  eng::World w;
  gametest::StubLevel level(w);
  auto& root = w.createObject("CutScene");
  root.addComponent<firstCutSceneManager>();
  // Just past the hand-over at 16.3 s. All four lists are left empty, and the sequence still has
  // to run to its end.
  gametest::run(w, 16.4);
  EXPECT_TRUE(level.soloTruck());
  EXPECT_FALSE(root.activeSelf());
}

TEST(level3CutScene, TwoCameraShotsACharacterShotThenTheTrailer) {
  for (float scale : {1.0f, 0.25f}) {
    eng::World w;
    gametest::StubLevel level(w);
    w.setTimeScale(scale);
    auto& root = w.createObject("CutScene");
    root.setActive(false);
    auto& c = root.addComponent<level3CutScene>();
    auto mk = [&](const char* n, bool on) {
      auto& o = w.createObject(n);
      o.setActive(on);
      return &o;
    };
    auto *cam1 = mk("Cam1", true), *cam2 = mk("Cam2", false), *man = mk("Man", false),
         *camMan = mk("CamMan", false), *lvl = mk("Level3", false);
    c.firstCamera = cam1;
    c.secondCamera = cam2;
    c.man = man;
    c.cameraMan = camMan;
    c.level3 = lvl;
    root.setActive(true);
    auto got = timeline(w, 8.0 / scale, [&] {
      return flags({cam1, cam2, man, camMan, lvl}) + (level.trailer() ? "T" : "-") +
             (root.activeSelf() ? "R" : "r");
    });
    // Digits stand for cam1, cam2, man, camMan and the level. In the last step the man and his
    // camera stay on, while the level, the trailer call and the switching off of the root fall in
    // the same frame.
    expectTimes(got, {{2.5, "01000-R"}, {5.0, "00110-R"}, {7.5, "00111Tr"}}, scale);
  }
}

TEST(level4CutScene, OneWaitThenTheTrailerAndItsObjectStaysActive) {
  for (float scale : {1.0f, 0.1f}) {
    eng::World w;
    gametest::StubLevel level(w);
    w.setTimeScale(scale);
    auto& lvl = w.createObject("Level4");
    lvl.setActive(false);
    auto& root = w.createObject("CutScene");
    root.setActive(false);
    root.addComponent<level4CutScene>().level4 = &lvl;
    root.setActive(true);
    auto got = timeline(w, 3.0 / scale, [&] {
      return flags({&lvl}) + (level.trailer() ? "T" : "-") + (root.activeSelf() ? "R" : "r");
    });
    // The R stays a capital: unlike the two sequencers above, this one does not switch its own
    // object off.
    expectTimes(got, {{2.5, "1TR"}}, scale);
    EXPECT_EQ(w.pendingDelayedCalls(), 0u);
  }
}

TEST(level4CutScene, ActivatingAgainStartsANewPass) {
  eng::World w;
  gametest::StubLevel level(w);
  auto& lvl = w.createObject("Level4");
  auto& root = w.createObject("CutScene");
  root.setActive(false);
  root.addComponent<level4CutScene>().level4 = &lvl;
  root.setActive(true);
  gametest::run(w, 3);
  // Undoes the first pass by hand. The root is still active at this point, so it has to go off
  // before switching it on counts as a new activation.
  lvl.setActive(false);
  root.setActive(false);
  root.setActive(true);
  // 2.4 s is just short of the 2.5 s wait and the 0.2 s below passes it, so the second pass is
  // shown to wait in full.
  gametest::run(w, 2.4);
  EXPECT_FALSE(lvl.activeSelf());
  gametest::run(w, 0.2);
  EXPECT_TRUE(lvl.activeSelf());
}
