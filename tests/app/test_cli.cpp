// The `cityhaul` program itself, run as a process: exit codes and what it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "runner_fixture.h"

namespace {

const std::string kSource = CITYHAUL_SOURCE_DIR;
const std::string kProgram = std::string(CITYHAUL_BINARY_DIR) + "/app/cityhaul";

struct Ran {
  int code = -1;
  std::string out;
};

Ran run(const std::string& args) {
  Ran r;
  std::string cmd = "cd '" + kSource + "' && '" + kProgram + "' " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(Cli, AFailingScriptFailsTheRunWithItsLineAndTheConsole) {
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
  EXPECT_NE(run("play").code, 0);                       // no windowed player yet
  test::TempDir data;
  Ran ran = run("run --frames 30 --data-dir '" + data.path + "'");
  EXPECT_EQ(ran.code, 0) << ran.out;
  EXPECT_NE(ran.out.find("ran 30 frames: 0.5 s of real time"), std::string::npos) << ran.out;
  for (const char* sub : {"test", "run", "play", "validate", "tree"}) {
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
  EXPECT_NE(a.out.find("say \"hi\"\n"), std::string::npos) << a.out;
}

TEST(Cli, LevelOptionBootsALevelOrRefusesABadChoice) {
  test::TempDir data;
  Ran ran = run("run --level 1:2 --frames 5 --data-dir '" + data.path + "'");
  EXPECT_EQ(ran.code, 0) << ran.out;
  Ran bad = run("run --level 0:16 --frames 5 --data-dir '" + data.path + "'");
  EXPECT_NE(bad.code, 0);
  EXPECT_NE(bad.out.find("level 16 is not a level (1 to 15)"), std::string::npos) << bad.out;
  EXPECT_NE(run("play --level 0:1 --scene x.json").code, 0);  // one or the other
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Ran r = run(c.args);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
  }
}

}  // namespace
