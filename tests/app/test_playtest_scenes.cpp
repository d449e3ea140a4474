// The scene commands on the runner's fixture build list (tests/fixtures/runner).
#include <gtest/gtest.h>

#include "runner_fixture.h"

namespace {

const std::string kFixtures = std::string(CITYHAUL_SOURCE_DIR) + "/tests/fixtures/runner";

// Only the scene root is set, so each call gets a data folder of its own and nothing is shared
// between scripts.
test::RunOutput runOnFixtures(const std::string& script) {
  app::ProgramOptions o;
  o.sceneRoot = kFixtures;
  return test::runScript(script, o);
}

TEST(PlaytestScenes, BootLoadAndExpectScene) {
  // `boot` loads build index 0, which is the scene named `panel`. Each load replaces the objects
  // that were there: `Root` is gone after `boot`, and `Canvas` after `load second`. `load` takes a
  // name or an index, while `load-file` takes a path.
  auto r = runOnFixtures(
      "expect absent Stops\nexpect active Root\n"  // no scene yet: only the code-built fixture
      "boot\nexpect scene 0\nexpect scene panel\nexpect absent Root\nexpect text Canvas/Title "
      "\"waiting\"\n"
      "load second\nexpect scene 1\nexpect text Second \"second scene\"\nexpect absent Canvas\n"
      "load 0\nexpect scene panel\n"
      "load-file " +
      kFixtures + "/second.json\nexpect text Second \"second scene\"\n");
  EXPECT_TRUE(r.result.passed) << r.result.failure;
}

TEST(PlaytestScenes, LoadFailures) {
  struct Case {
    const char* script;
    const char* failure;
  };
  // Entries ending in "did not load: " stop where the reason begins, so the test does not depend
  // on its wording.
  const Case cases[] = {
      {"load 7", "t.play:1: build index 7 did not load: "},
      {"load nowhere", "t.play:1: scene \"nowhere\" did not load: "},
      {"load-file /no/such/scene.json",
       "t.play:1: expected a scene file at \"/no/such/scene.json\" got none"},
      {"boot\nexpect scene second",
       "t.play:2: expected scene \"second\" got \"panel\" (build index 0)"},
      {"expect scene 0", "t.play:1: expected scene build index 0 got no scene"},
      {"boot\nclick Canvas/Hidden",
       "t.play:2: expected the button \"Canvas/Hidden\" to take a press got it inactive in the "
       "hierarchy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    auto r = runOnFixtures(c.script);
    EXPECT_FALSE(r.result.passed);
    // Compares only as many characters as the expected text has, so whatever follows it is
    // ignored. The full message is printed on a mismatch.
    EXPECT_EQ(r.result.failure.substr(0, std::string(c.failure).size()), c.failure)
        << r.result.failure;
  }
}

TEST(PlaytestScenes, ABrokenSceneFileFailsTheScriptWithTheLoadersMessage) {
  test::TempDir dir;
  std::string file = dir.write("broken.json",
                               "{\"objects\": [{\"name\": \"A\", \"components\": "
                               "[{\"type\": \"NoSuchType\"}]}]}");
  auto r = runOnFixtures("boot\nload-file " + file + "\nexpect scene panel\n");
  EXPECT_FALSE(r.result.passed);
  // `rfind` with position 0 can only match at the start, which makes this a prefix test.
  EXPECT_EQ(r.result.failure.rfind("t.play:2: \"" + file + "\" did not load: ", 0), 0u)
      << r.result.failure;
  EXPECT_NE(r.result.failure.find("NoSuchType"), std::string::npos) << r.result.failure;
}

TEST(PlaytestScenes, RestartResetsClassLevelStateAndKeepsThePreferenceStore) {
  // The script first moves every value away from its default, so the checks after `restart` cannot
  // pass by accident. The statics return to 7 and 0 and the time scale to 1, while the preference
  // and the console log survive.
  auto r = runOnFixtures(
      "boot\nstatic RunnerProbe.counter 99\nstatic level_manager.current_level 3\npref Coins 40\n"
      "timescale 0.5\nclick Canvas/Go\nexpect text Canvas/Title \"clicked\"\nlog \"before "
      "restart\"\n"
      "restart\n"
      "expect static RunnerProbe.counter 7\nexpect static level_manager.current_level 0\n"
      "expect pref Coins 40\nexpect timescale 1\nexpect scene 0\nexpect text Canvas/Title "
      "\"waiting\"\n"
      "expect log \"before restart\"\n");
  EXPECT_TRUE(r.result.passed) << r.result.failure;
  // The new process starts its clock again.
  EXPECT_EQ(r.result.realSeconds, 0);
}

TEST(PlaytestScenes, TheDataFolderOutlivesTheProgramOnlyWithinOneScript) {
  auto a = runOnFixtures("pref Coins 5\nrestart\nexpect pref Coins 5");
  EXPECT_TRUE(a.result.passed) << a.result.failure;
  // A second `runScript` call starts with a new data folder, so the coins saved by the first
  // script must be absent.
  auto b = runOnFixtures("expect pref Coins absent");
  EXPECT_TRUE(b.result.passed) << b.result.failure;
}

}  // namespace
