/*
 * Drives a SceneManager through frames of a World: a test requests a load, ticks, and then reads
 * the root names, the active scene and the Recorder log to see what switched and when. A request
 * takes effect at the end of a frame, so a check made before the tick still sees the old scene;
 * applyPendingNow is the way round that wait. The build list comes from the folder given to the
 * constructor, and problems end up as lines in the world's console.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/recorder.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene_manager.h"
#include "scene_test_types.h"

using scenetest::Counter;
using testing::HasSubstr;

namespace {

const std::string kFixtures = std::string(CITYHAUL_SOURCE_DIR) + "/tests/fixtures/scenes";
constexpr double kFrame = 1.0 / 60;

std::vector<std::string> rootNames(const eng::World& w) {
  std::vector<std::string> out;
  for (auto* r : w.roots()) out.push_back(r->name());
  return out;
}

// Waits inside a coroutine and then writes through a plain pointer, so it must not resume once c
// is gone. Callers start it on c itself, which ties it to that component: when the component is
// unloaded, the sequence is dropped with it.
eng::Sequence addLater(Counter* c, double seconds, int amount) {
  co_await eng::waitSeconds(seconds);
  c->ticks += amount;
}

}  // namespace

TEST(SceneManager, ReadsTheBuildListAndRegistersAsTheWorldsService) {
  eng::World w;
  eng::SceneManager m(w, kFixtures);
  EXPECT_EQ(eng::SceneManager::of(w), &m);
  ASSERT_EQ(m.buildList().size(), 3u);
  EXPECT_EQ(m.buildList().byIndex(1)->name, "second");
  EXPECT_EQ(m.buildList().byName("broken")->file, "broken.json");
  // Building the manager loads nothing; -1 and an empty name stand for no active scene.
  EXPECT_EQ(m.activeSceneIndex(), -1);
  EXPECT_EQ(m.activeSceneName(), "");
}

TEST(SceneManager, SynchronousLoadSwitchesAtTheEndOfTheFrame) {
  eng::World w;
  eng::SceneManager m(w, kFixtures);
  auto& old = w.createObject("Old").addComponent<test::Recorder>();
  old.id = "old";
  // This frame gets old's start out of the way, so after the clear the log holds only the frame
  // that switches.
  w.tick(kFrame);
  test::Recorder::log().clear();

  ASSERT_TRUE(m.loadScene("second"));
  EXPECT_EQ(rootNames(w),
            std::vector<std::string>{"Old"});  // nothing changes before the frame ends
  w.tick(kFrame);
  // The old scene finishes its update and late update, is then disabled and destroyed, and only
  // after that is the new one created. The new scene's start waits for the next frame.
  EXPECT_EQ(test::Recorder::log(),
            (std::vector<std::string>{"old:update", "old:late", "old:disable", "old:destroy",
                                      "two:create", "two:enable", "two/inner:create",
                                      "two/inner:enable"}));
  EXPECT_EQ(rootNames(w), std::vector<std::string>{"Level two"});
  EXPECT_EQ(m.activeSceneName(), "second");
  EXPECT_EQ(m.activeSceneIndex(), 1);
  // Parent and child carry the same handle because they came from one load.
  EXPECT_EQ(w.findByPath("Level two/Inner")->sceneHandle(),
            w.findByPath("Level two")->sceneHandle());

  test::Recorder::log().clear();
  w.tick(kFrame);
  EXPECT_EQ(test::Recorder::log(),
            (std::vector<std::string>{"two:start", "two/inner:start", "two:update",
                                      "two/inner:update", "two:late", "two/inner:late"}));
}

TEST(SceneManager, ABuildIndexThatNamesNoSceneLosesNothingAndLoadsNothing) {
  eng::World w;
  eng::SceneManager m(w, kFixtures);
  ASSERT_TRUE(m.loadScene(0));
  w.tick(kFrame);
  const auto before = rootNames(w);

  EXPECT_FALSE(m.loadScene(7));
  EXPECT_EQ(w.console().lines().back(),
            "error: scene load: build index 7 names no scene in the build list (it has 0 to 2); "
            "nothing is loaded");
  // This call returns an operation where loadScene returns false, so a bad name gives one that is
  // already done and failed.
  auto op = m.loadSceneAsync("nowhere");
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_THAT(op->error(), HasSubstr("scene \"nowhere\" names no scene"));
  EXPECT_FALSE(m.hasPending());
  // Runs a frame so that a load queued by mistake would show in the checks below.
  w.tick(kFrame);
  EXPECT_EQ(rootNames(w), before);
  EXPECT_EQ(m.activeSceneName(), "first");
}

TEST(SceneManager, ASceneThatFailsToLoadLeavesTheCurrentOneAsItWas) {
  eng::World w;
  eng::SceneManager m(w, kFixtures);
  m.loadScene(1);
  w.tick(kFrame);
  test::Recorder::log().clear();
  m.loadScene("broken");
  w.tick(kFrame);
  EXPECT_THAT(w.console().lines().back(), HasSubstr("scene load: \"broken\" is not loaded: "));
  EXPECT_THAT(
      w.console().lines().back(),
      HasSubstr(
          "broken.json:5: Level broken: components[1]: unknown component type \"NoSuchType\""));
  // The log below has no disable or destroy entry either, so the load fails before unloading
  // begins.
  EXPECT_EQ(rootNames(w), std::vector<std::string>{"Level two"});
  EXPECT_EQ(m.activeSceneName(), "second");
  // The current scene ran its frame as usual and nothing of the broken one was created.
  EXPECT_EQ(test::Recorder::log(),
            (std::vector<std::string>{"two:start", "two/inner:start", "two:update",
                                      "two/inner:update", "two:late", "two/inner:late"}));
}

TEST(SceneManager, AsynchronousProgressHoldsAtNineTenthsUntilReleased) {
  eng::World w;
  eng::SceneManager m(w, kFixtures);
  m.loadScene(1);
  w.tick(kFrame);

  auto op = m.loadSceneAsync(0);
  op->setAllowSceneActivation(false);
  std::vector<float> seen{op->progress()};
  for (int i = 0; i < 6; ++i) {
    w.tick(kFrame);
    seen.push_back(op->progress());
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(m.activeSceneName(), "second");
  }
  // Seven readings for six frames, as the first was taken before any tick: 0 at the request, 0.5
  // after one frame, then 0.9 for as long as activation is held back.
  EXPECT_EQ(seen, (std::vector<float>{0, 0.5f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}));
  EXPECT_EQ(rootNames(w), std::vector<std::string>{"Level two"});

  op->setAllowSceneActivation(true);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);  // released, but not switched until the frame ends
  w.tick(kFrame);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(m.activeSceneName(), "first");
  EXPECT_EQ(m.activeSceneIndex(), 0);
  // Keeper also came with scene 0 but survives later loads.
  EXPECT_EQ(rootNames(w), (std::vector<std::string>{"Keeper", "Level one"}));

  // Not held: the switch follows the parse one frame later.
  auto quick = m.loadSceneAsync(1);
  w.tick(kFrame);
  EXPECT_FALSE(quick->isDone());
  w.tick(kFrame);
  EXPECT_TRUE(quick->isDone());
  EXPECT_EQ(m.activeSceneName(), "second");
}

TEST(SceneManager, ALaterRequestReplacesAPendingOne) {
  eng::World w;
  eng::SceneManager m(w, kFixtures);
  auto op = m.loadSceneAsync(0);
  op->setAllowSceneActivation(false);
  w.tick(kFrame);
  m.loadScene(1);
  // The first request was held and could not finish by itself. The new one ends it at once as
  // failed, with no tick in between, so code waiting on it is not left hanging.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  w.tick(kFrame);
  EXPECT_EQ(m.activeSceneName(), "second");
}

TEST(SceneManager, APersistentObjectKeepsItsStateAndPendingCallsAcrossTwoLoads) {
  eng::World w;
  eng::SceneManager m(w, kFixtures);
  m.loadScene(0);
  w.tick(kFrame);
  eng::GameObject* keeper = w.findByPath("Keeper");
  auto* kept = keeper->getComponent<Counter>();
  auto* dropped = w.findByPath("Level one")->getComponent<Counter>();
  kept->ticks = 10;
  kept->invoke("tick", 1.0);
  kept->startSequence(addLater(kept, 0.5, 100));
  dropped->invoke("tick", 0.5);
  dropped->startSequence(addLater(dropped, 0.5, 100));
  // Taken while the object is alive, because the plain pointer must not be used after the unload.
  // The handle can still be asked, and turns empty.
  eng::Handle<Counter> droppedHandle(dropped);
  EXPECT_EQ(w.pendingDelayedCalls(), 2u);
  EXPECT_EQ(w.runningSequences(), 2u);

  m.loadScene(1);
  w.tick(kFrame);
  // Loading the same scene again shows that Keeper also outlives a reload and is not doubled.
  m.loadScene(1);
  w.tick(kFrame);
  EXPECT_EQ(rootNames(w), (std::vector<std::string>{"Keeper", "Level two"}));
  EXPECT_EQ(w.findByPath("Keeper"), keeper);
  EXPECT_NE(w.findByPath("Keeper/Kept child"), nullptr);
  EXPECT_TRUE(droppedHandle.empty());
  EXPECT_EQ(w.runningSequences(), 1u);
  // Only two frames, about 0.03 seconds, have passed, so neither the wait of 0.5 nor that of 1.0
  // is over.
  EXPECT_EQ(kept->ticks, 10);

  for (int i = 0; i < 60; ++i) w.tick(kFrame);
  // With 60 more frames both waits have run out: 10 set by hand, 100 from the sequence and 1 from
  // the delayed tick make 111. The dropped counter's calls are gone as well.
  EXPECT_EQ(kept->ticks, 111);
  EXPECT_EQ(w.pendingDelayedCalls(), 0u);
  EXPECT_EQ(w.runningSequences(), 0u);
}

TEST(SceneManager, LoadsAFileOutsideTheBuildList) {
  eng::World w;
  eng::SceneManager m(w, kFixtures);
  m.loadFile("references.json");
  // Switches at once, without a frame.
  EXPECT_TRUE(m.applyPendingNow());
  // The name is the file name without its extension, and the index stays -1 because the file has
  // no place in the build list.
  EXPECT_EQ(m.activeSceneName(), "references");
  EXPECT_EQ(m.activeSceneIndex(), -1);
  EXPECT_NE(w.findByPath("Last/Deep/Deeper"), nullptr);
}

TEST(SceneManager, AnUnloadThatDestroysAnotherDoomedObjectIsSafe) {
  eng::World w;
  eng::SceneManager m(w, kFixtures);
  m.loadFile("cleaner.json");
  w.tick(kFrame);
  ASSERT_EQ(w.objectCount(), 2u);
  m.loadScene(1);
  w.tick(kFrame);
  // A second frame runs so that trouble left over from the unload would surface here.
  w.tick(kFrame);
  EXPECT_EQ(rootNames(w), std::vector<std::string>{"Level two"});
}

TEST(SceneManager, ABuildListWithANumberTooLargeIsAnErrorNotAnException) {
  // 1e999 does not fit a double. The parser's complaint has to come back in r.error, since an
  // exception leaving parse would fail the test.
  auto r = eng::BuildList::parse("{\"scenes\": [{\"index\": 1e999}]}", "build_list.json");
  ASSERT_TRUE(r.error);
  EXPECT_THAT(r.error->text(), testing::HasSubstr("number overflow"));
}

TEST(SceneManager, AMissingBuildListIsOneConsoleLine) {
  eng::World w;
  eng::SceneManager m(w, kFixtures + "/prefabs");
  EXPECT_TRUE(m.buildList().empty());
  ASSERT_EQ(w.console().size(), 1u);
  EXPECT_THAT(w.console().lines()[0], HasSubstr("build_list.json: the build list cannot be read"));
  // The manager stays usable without a list and refuses each request in the ordinary way.
  EXPECT_FALSE(m.loadScene(0));
  EXPECT_THAT(w.console().lines().back(), HasSubstr("(it has no scenes)"));
}

TEST(SceneManager, ANewSceneStartsWithTheDefaultSkyAndAmbientLightButKeepsTheRunsQuality) {
  eng::World w;
  eng::RenderSettings settings;
  w.setService(&settings);
  eng::SceneManager m(w, kFixtures);
  auto sky = std::make_shared<eng::Material>();
  sky->name = "snow sky";
  settings.skybox = eng::MaterialRef(sky);
  settings.ambientLight = {0.9f, 0.9f, 0.9f, 1};
  // What the command line chose for the whole run (a flight at low quality, a look to try).
  settings.quality = eng::RenderQuality::Low;
  settings.qualityFromPreference = false;
  settings.look = "snow";
  ASSERT_TRUE(m.loadScene("second"));
  w.tick(kFrame);
  EXPECT_FALSE(static_cast<bool>(settings.skybox));
  // Compared with a fresh RenderSettings and not with a number, so a change of the default does
  // not break the test.
  EXPECT_FLOAT_EQ(settings.ambientLight.r, eng::RenderSettings{}.ambientLight.r);
  EXPECT_EQ(settings.quality, eng::RenderQuality::Low);
  EXPECT_FALSE(settings.qualityFromPreference);
  EXPECT_EQ(settings.look, "snow");
}
