// The runner as a whole: reports and exit codes, a fresh program per script, determinism, and
// commands added by other code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runner_fixture.h"

namespace fs = std::filesystem;

namespace {

using test::TempDir;

// Collects everything the runner prints in `printed`, replacing what was there, so a test can
// reuse one string for several runs. The return value is the process exit code: the tests below
// expect 0 when all scripts pass, 1 when a script fails and 2 when a path yields no script.
int runAll(const std::vector<std::string>& paths, std::string& printed) {
  std::ostringstream out;
  app::playtest::RunnerOptions o;
  o.onStart = test::buildFixture;
  app::playtest::Runner runner(o, out);
  int code = runner.runAll(paths);
  printed = out.str();
  return code;
}

TEST(PlaytestRunner, ReportsEachScriptAndTheSummaryAndFailsTheExitCode) {
  TempDir dir;
  dir.write("a_pass.play", "frames 1\nexpect active Root\n");
  std::string failing = dir.write("b_fail.play",
                                  "# checks the count\nframes 2\n"
                                  "expect field Root RunnerProbe.count 4\nlog \"after\"\n");
  std::string malformed = dir.write("c_malformed.play", "frames 1\nexpect log \"open\n");
  std::string unknown = dir.write("sub/d_unknown.play", "frames 1\nfly Root\n");
  dir.write("notes.txt", "not a script");

  std::string printed;
  EXPECT_EQ(runAll({dir.path}, printed), 1);
  // The whole output is compared, so order matters: the scripts come sorted by path with the
  // subfolder's last, and `notes.txt` must not appear because it is not a `.play` file. A failing
  // script prints a FAIL line and then its path, line number and reason.
  const std::string expected =
      "pass " + dir.path + "/a_pass.play\n" + "FAIL " + failing + "\n" + failing +
      ":3: expected RunnerProbe.count of \"Root\" = 4 got 0\n" + "FAIL " + malformed + "\n" +
      malformed + ":2: malformed line: a quoted text is not closed\n" + "FAIL " + unknown + "\n" +
      unknown + ":2: unknown command `fly Root`\n" + "1 passed, 3 failed\n";
  EXPECT_EQ(printed, expected);

  std::string passing = dir.write("only/ok.play", "frames 1\n");
  EXPECT_EQ(runAll({passing}, printed), 0);
  EXPECT_EQ(printed, "pass " + passing + "\n1 passed, 0 failed\n");
}

TEST(PlaytestRunner, ANameThatFindsNothingFailsTheRun) {
  TempDir dir;
  std::string printed;
  // A missing path gets its own exit code, 2, yet still counts as one failure in the summary.
  EXPECT_EQ(runAll({dir.path + "/missing.play"}, printed), 2);
  EXPECT_NE(printed.find("no such script or folder"), std::string::npos);
  EXPECT_NE(printed.find("0 passed, 1 failed"), std::string::npos);
  EXPECT_EQ(runAll({dir.path}, printed), 2);  // an empty folder
}

TEST(PlaytestRunner, AMalformedLineFailsBeforeTheScriptRuns) {
  auto r = test::runScript("log \"ran\"\nframes 1\nexpect log \"x\" \"y\"\nframes one\nbogus");
  EXPECT_FALSE(r.result.passed);
  EXPECT_EQ(r.result.failure, "t.play:5: unknown command `bogus`");
  EXPECT_TRUE(r.result.console.empty());  // nothing ran
}

TEST(PlaytestRunner, EveryScriptStartsAsAFreshProgram) {
  std::string firstDataDir;
  // The command is added to a local copy of the global registry, so other tests do not see it.
  app::playtest::CommandRegistry commands = app::playtest::CommandRegistry::global();
  // The lambda captures by reference, so each script that runs `probe data` overwrites
  // `firstDataDir` with its own folder. The folder has to be looked at in here, while the program
  // is alive.
  commands.add("probe data", "", "", [&](app::playtest::Session& s, const app::playtest::Args&) {
    firstDataDir = s.program().options().dataDir;
    EXPECT_TRUE(fs::is_directory(firstDataDir));
    std::ofstream(firstDataDir + "/left-behind") << "x";
  });
  // This script disturbs a static, the time scale and the frame count. The next one expects 7, 1
  // and 0 again, which fails if anything carries over between scripts.
  auto a = test::runScript("static RunnerProbe.counter 99\ntimescale 0.5\nframes 3\nprobe data", {},
                           &commands);
  ASSERT_TRUE(a.result.passed) << a.result.failure;
  EXPECT_FALSE(fs::exists(firstDataDir)) << "the temporary data folder is removed";

  // Despite its name this keeps the first script's folder, because the next run overwrites
  // `firstDataDir`.
  std::string second = firstDataDir;
  auto b = test::runScript(
      "expect static RunnerProbe.counter 7\nexpect timescale 1\nexpect field Root "
      "RunnerProbe.count 0\n"
      "probe data",
      {}, &commands);
  EXPECT_TRUE(b.result.passed) << b.result.failure;
  EXPECT_NE(firstDataDir, second) << "each script gets its own folder";

  // A given data folder is used as it is, and kept.
  TempDir keep;
  app::ProgramOptions po;
  po.dataDir = keep.path;
  auto c = test::runScript("probe data", po, &commands);
  EXPECT_TRUE(c.result.passed) << c.result.failure;
  EXPECT_EQ(firstDataDir, keep.path);
  EXPECT_TRUE(fs::exists(keep.path + "/left-behind"));
}

TEST(PlaytestRunner, SameSeedSameConsoleLog) {
  const std::string script =
      "set Root RunnerProbe.logRandom true\nframes 20\nset Root/Item[0] RunnerProbe.logRandom "
      "true\n"
      "wait 0.5\n";
  app::ProgramOptions seven;
  seven.seed = 7;
  auto a = test::runScript(script, seven);
  auto b = test::runScript(script, seven);
  ASSERT_TRUE(a.result.passed) << a.result.failure;
  // `Root` logs once a frame for 20 frames, then `Root` and the item both log during the 0.5
  // second wait, which is 30 frames: 20 + 2 * 30 = 80 lines.
  ASSERT_EQ(a.result.console.size(), 20u + 2 * 30u);
  EXPECT_EQ(a.result.console, b.result.console);

  app::ProgramOptions eight;
  eight.seed = 8;
  auto c = test::runScript(script, eight);
  // Without this check the equality above would also hold if the seed were ignored.
  EXPECT_NE(a.result.console, c.result.console);
}

TEST(PlaytestRunner, CommandsAddedByOtherCode) {
  app::playtest::CommandRegistry commands = app::playtest::CommandRegistry::global();
  // Shared by reference between the three commands and the frame hook, so it must outlive each
  // `runScript` call that uses them.
  int held = 0;
  commands.add("probe", "N", "", [&](app::playtest::Session&, const app::playtest::Args& a) {
    held = static_cast<int>(a.integer(0));
  });
  commands.add("probe hold", "", "", [&](app::playtest::Session& s, const app::playtest::Args&) {
    // The hook stays installed after the command returns and adds one before each later frame.
    s.setBeforeFrame("probe", [&](app::playtest::Session&) { ++held; });
  });
  commands.add("expect probe", "N", "", [&](app::playtest::Session&, const app::playtest::Args& a) {
    if (held != a.integer(0)) app::playtest::failExpected(a.text(0), std::to_string(held));
  });
  // A name that is already registered is refused with an exception instead of being replaced.
  EXPECT_THROW(commands.add("probe", "", "", [](auto&, auto&) {}), std::logic_error);

  // The longest name wins: `probe hold` is not `probe` with the argument "hold".
  auto r = test::runScript("probe 5\nprobe hold\nframes 3\nexpect probe 8\nexpect probe 9", {},
                           &commands);
  EXPECT_EQ(r.result.failure, "t.play:5: expected 9 got 8");
  // A quoted word never names a command.
  r = test::runScript("probe \"hold\"", {}, &commands);
  // The quoted word becomes the argument of `probe`, where `integer(0)` rejects it. The usage text
  // is built from the name and the "N" given to `add`.
  EXPECT_EQ(r.result.failure,
            "t.play:1: bad `probe`: \"hold\" is not a whole number (usage: probe N)");
}

TEST(PlaytestRunner, AnExceptionInACommandFailsOnlyItsScript) {
  app::playtest::CommandRegistry commands = app::playtest::CommandRegistry::global();
  commands.add("throw", "", "", [](app::playtest::Session&, const app::playtest::Args&) {
    throw std::out_of_range("vector::at");
  });
  auto r = test::runScript("throw", {}, &commands);
  // The exception's own text follows the command name, and `runScript` returns normally instead of
  // letting it through.
  EXPECT_EQ(r.result.failure, "t.play:1: `throw` failed: vector::at");
}

}  // namespace
