// The `cityhaul` program itself, run as a process: exit codes and what it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "runner_fixture.h"

namespace {

// Scripts are named relative to the source tree, so run() changes to this folder first, and paths
// in the output come back relative too. The program's own path is built from the build folder,
// separately from that.
const std::string kSource = CITYHAUL_SOURCE_DIR;
const std::string kProgram = std::string(CITYHAUL_BINARY_DIR) + "/app/cityhaul";

// The code stays -1 when the program could not be started or did not exit normally. No real exit
// status is negative, so -1 matches none of the expected codes.
struct Ran {
  int code = -1;
  std::string out;
};

// Runs the program with no display to open a window on, whatever the test's own environment has:
// `play` then refuses to start instead of playing until someone closes its window.
Ran run(const std::string& args) {
  Ran r;
  // A shell runs this line, so `args` may carry its own quotes: 'city bus' reaches the program as
  // one argument. Standard error is merged into the pipe because many tests look for error
  // messages in `out`.
  std::string cmd = "cd '" + kSource +
                    "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + kProgram +
                    "' " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  // The pipe is drained to its end before pclose, since a program blocked on a full pipe would
  // never exit. Chunks are appended by their byte count, as fread adds no terminator.
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = ::pclose(p);
  // pclose returns a packed wait status; the exit code can be read from it only after a normal
  // exit.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(Cli, AFailingScriptFailsTheRunWithItsLineAndTheConsole) {
  // The failing script comes first, so the output also proves that a failure does not stop the
  // scripts after it.
  Ran r = run("test tests/fixtures/runner/failing.play tests/playtest/runner/console.play");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_EQ(r.out,
            "FAIL tests/fixtures/runner/failing.play\n"
            "tests/fixtures/runner/failing.play:5: expected log \"level 2 loaded\" got none\n"
            "  last console lines:\n"
            "    engine started\n"
            "    level 1 loaded\n"
            "pass tests/playtest/runner/console.play\n"
            "1 passed, 1 failed\n");
}

TEST(Cli, SubcommandsAndTheirExitCodes) {
  EXPECT_EQ(run("test tests/playtest/runner").code, 0);
  EXPECT_EQ(run("test").code, 2);                       // nothing named
  EXPECT_EQ(run("test tests/no-such-folder").code, 2);  // nothing found
  EXPECT_NE(run("play").code, 0);                       // no display to play on
  test::TempDir data;
  Ran ran = run("run --frames 30 --data-dir '" + data.path + "'");
  EXPECT_EQ(ran.code, 0) << ran.out;
  // 30 frames at the default 60 per second make 0.5 s.
  EXPECT_NE(ran.out.find("ran 30 frames: 0.5 s of real time"), std::string::npos) << ran.out;
  for (const char* sub : {"test", "run", "play", "validate", "tree", "handling"}) {
    SCOPED_TRACE(sub);
    EXPECT_EQ(run(std::string(sub) + " --help").code, 0);
  }
  Ran commands = run("test --commands");
  EXPECT_EQ(commands.code, 0);
  EXPECT_NE(commands.out.find("expect log-count \"TEXT\" N"), std::string::npos);
}

TEST(Cli, EchoPrintsTheConsoleAndTheSeedMakesRunsRepeat) {
  Ran a = run("test --echo --seed 11 tests/playtest/runner/console.play");
  Ran b = run("test --echo --seed 11 tests/playtest/runner/console.play");
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(a.out, b.out);
  // Two empty outputs would also be equal, so this checks that --echo really printed the console.
  EXPECT_NE(a.out.find("say \"hi\"\n"), std::string::npos) << a.out;
}

TEST(Cli, LevelOptionBootsALevelOrRefusesABadChoice) {
  test::TempDir data;
  // The option reads MODE:LEVEL, with levels counted from 1. Mode 0 ends at 15, which makes 0:16
  // below the first refused choice.
  Ran ran = run("run --level 1:2 --frames 5 --data-dir '" + data.path + "'");
  EXPECT_EQ(ran.code, 0) << ran.out;
  Ran bad = run("run --level 0:16 --frames 5 --data-dir '" + data.path + "'");
  EXPECT_NE(bad.code, 0);
  EXPECT_NE(bad.out.find("level 16 is not a level of mode 0 (1 to 15)"), std::string::npos)
      << bad.out;
  EXPECT_NE(run("play --level 0:1 --scene x.json").code, 0);  // one or the other
}

TEST(Cli, NumbersOutOfRangeAndUnknownCommandsAreRefusedReadably) {
  test::TempDir data;
  const std::string in = " --data-dir '" + data.path + "'";
  struct Case {
    std::string args;
    const char* said;
  };
  // Most rows break one option's own range. The --seconds 1e7 row is different: both values are
  // allowed alone, but 1e7 / 0.0001 gives 1e11 frames, over the limit of 1e9.
  const Case cases[] = {
      {"run --timestep nan" + in, "--timestep: nan is not a finite number (give 0.0001 to 1 s)"},
      {"run --timestep 1e-300" + in, "--timestep: 1e-300 is out of range (give 0.0001 to 1 s)"},
      {"run --timestep x" + in, "--timestep: \"x\" is not a number (give 0.0001 to 1 s)"},
      {"run --seconds 1e300" + in, "--seconds: 1e300 is out of range (give 0 to 1e+07 s)"},
      {"run --seconds inf" + in, "--seconds: inf is not a finite number"},
      {"run --frames 1e300" + in, "--frames: 1e300 is out of range (give 0 to 1e+09)"},
      {"run --seconds 1e7 --timestep 0.0001" + in, "is 1e+11 frames, more than 1000000000"},
      {"play --width 0", "--width: 0 is out of range (give 1 to 16384)"},
      {"frobnicate --data-dir x",
       "cityhaul: unknown command \"frobnicate\" (the commands: test, run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Ran r = run(c.args);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("179769313"), std::string::npos) << r.out;  // no 309-digit bound
    // The summary of a finished run starts with this word, so its absence shows that no run was
    // completed.
    EXPECT_EQ(r.out.find("ran "), std::string::npos) << r.out;
  }
}

TEST(Cli, ASecondProgramOnTheSameDataFolderIsRefusedAndOtherFoldersRun) {
  test::TempDir data, other;
  {
    // The folder works before the lock is taken, so the later refusals can only come from the
    // lock.
    Ran first = run("run --frames 3 --data-dir '" + data.path + "'");
    ASSERT_EQ(first.code, 0) << first.out;
  }
  // Declared outside the loop so that it lives through every run below, including the last one on
  // the other folder.
  eng::DataFolderLock owner;  // this process plays the first instance
  std::string error;
  ASSERT_TRUE(owner.acquire(data.path, error)) << error;
  // The message must name the process holding the lock, which here is the test itself.
  const std::string why = "is in use by another cityhaul (process " + std::to_string(getpid());
  for (const std::string sub : {"run --frames 3", "test tests/playtest/runner"}) {
    SCOPED_TRACE(sub);
    Ran second = run(sub + " --data-dir '" + data.path + "'");
    EXPECT_NE(second.code, 0);
    EXPECT_NE(second.out.find(why), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("ran 3 frames"), std::string::npos) << second.out;
  }
  EXPECT_EQ(run("run --frames 3 --data-dir '" + other.path + "'").code, 0);
}

TEST(Cli, AnAnalyticsFileThatCannotBeWrittenIsSaidOnceAndTheAdsStillRun) {
  test::TempDir data;
  // A folder where the analytics file should be: it cannot be opened, even by the superuser.
  std::filesystem::create_directories(data.path + "/analytics.jsonl");
  Ran r = run("test --data-dir '" + data.path + "' tests/playtest/ads/interstitial_waterfall.play");
  EXPECT_EQ(r.code, 0) << r.out;
  const std::string told = "cityhaul: analytics: cannot open " + data.path + "/analytics.jsonl";
  // If the message is missing, npos + 1 wraps to 0 and the second search also finds nothing, so
  // only the first check fails.
  const size_t first = r.out.find(told);
  EXPECT_NE(first, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(told, first + 1), std::string::npos) << r.out;  // once
}

TEST(Cli, PlayRefusesAnUnknownFlightOrQualityBeforeAnythingStarts) {
  struct Case {
    const char* args;
    const char* reason;
  };
  const Case cases[] = {
      {"play --flight uptown", "unknown flight \"uptown\""},
      {"play --flight route:0:16", "level 16 is not a level"},
      {"play --flight route:zero", "route:MODE:LEVEL"},
      {"play --flight downtown --level 0:1", "excludes"},
      {"play --quality ultra", "ultra"},
  };
  // run() takes the display away, so `play` would fail in any case. The reason in the output is
  // what shows that the option itself was refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Ran r = run(c.args);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
  }
}

}  // namespace

TEST(Cli, HandlingPrintsOneLineOfFiguresPerFleetVehicle) {
  Ran all = run("handling");
  EXPECT_EQ(all.code, 0) << all.out;  // every vehicle meets its targets
  // The two raw strings join into one pattern that must match a whole line. Its only group is the
  // vehicle's name, where spaces and hyphens are allowed for names like "double-decker".
  const std::regex line(
      R"(([a-z -]+): 0-50 km/h \d+\.\d s, top \d+\.\d km/h, 50-0 \d+\.\d s, turning circle )"
      R"(\d+\.\d m, coast from 50 \d+\.\d m)");
  std::istringstream lines(all.out);
  std::vector<std::string> names;
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(l, m, line)) << l;
    // On a line that does not match, this group is empty, so the list of names below differs as
    // well.
    names.push_back(m[1]);
  }
  // Compares order and number too: a vehicle added to the fleet or moved within it must be changed
  // here.
  EXPECT_EQ(names, (std::vector<std::string>{"city bus", "coach", "double-decker", "oil tanker",
                                             "heavy tanker", "depot truck"}));
  Ran one = run("handling 'city bus'");
  EXPECT_EQ(one.code, 0);
  // rfind from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(one.out.rfind("city bus: 0-50 km/h ", 0), 0u) << one.out;
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 1);
  Ran unknown = run("handling hovercraft");
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.out.find("no vehicle \"hovercraft\"; the fleet: \"city bus\""),
            std::string::npos)
      << unknown.out;
}
