/*
 * Checks the analytics service from the outside: a logged event is kept in memory, counted by name
 * and, when a data folder is given, appended to analytics.jsonl as one JSON object per line. The
 * tests that touch the disk each declare a TempDir before the service, so the folder is removed
 * only after the service has gone. Lines are read back through a real JSON parser, so a torn or
 * badly escaped line ends the test with an exception instead of passing unnoticed.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "packages/analytics/analytics_service.h"

using analytics::AnalyticsError;
using analytics::AnalyticsService;

namespace {

// The folder name carries the process id, so test processes running side by side do not collide.
// Two instances alive in one process would share, and delete, the same folder, so keep to one per
// test.
class TempDir {
 public:
  TempDir()
      : path_(std::filesystem::temp_directory_path() /
              ("cityhaul_analytics_" + std::to_string(::getpid()))) {
    // Clears what a crashed run with a reused process id may have left, as stale lines would upset
    // the line counts. The folder is not created here.
    std::filesystem::remove_all(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened gives an empty vector, while a blank or malformed line makes parse
// throw.
std::vector<nlohmann::json> readLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

}  // namespace

TEST(AnalyticsService, AppendsOneJsonLinePerEventAndKeepsThem) {
  TempDir dir;
  eng::World world;
  {
    // The inner scope ends this service before a second one opens the same file, as two runs of
    // the game would.
    AnalyticsService service(world, dir.path().string(), "session-1");
    service.logEvent("level_Started_Mode_0_Level_1");
    // The world's clock stamps the events: the first is logged at 0.0 and the next at 0.5 after
    // this tick. Both are exact in binary, so the plain equality checks below hold.
    world.tick(0.5);
    service.logEvent("with \"quotes\" and spaces");
    EXPECT_EQ(service.events().size(), 2u);
    EXPECT_EQ(service.count("level_Started_Mode_0_Level_1"), 1u);
    EXPECT_FALSE(service.has("level_Failed_Mode_0_Level_1"));
    EXPECT_EQ(service.filePath(), (dir.path() / "analytics.jsonl").string());
  }
  // A second run appends to the same file.
  AnalyticsService again(
      dir.path().string(), [] { return 7.0; }, "session-2");
  again.logEvent("third");

  auto lines = readLines(dir.path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  // Comparing the whole object also catches an extra or missing key, which the single-field checks
  // after it would not.
  EXPECT_EQ(lines[0], (nlohmann::json{{"time", 0.0},
                                      {"session", "session-1"},
                                      {"event", "level_Started_Mode_0_Level_1"}}));
  EXPECT_EQ(lines[1]["time"], 0.5);
  EXPECT_EQ(lines[1]["event"], "with \"quotes\" and spaces");
  EXPECT_EQ(lines[2]["session"], "session-2");
  EXPECT_EQ(lines[2]["time"], 7.0);
}

TEST(AnalyticsService, AFailingServiceThrowsAClearErrorAndRecordsNothing) {
  TempDir dir;
  AnalyticsService service(dir.path().string());
  service.setFailing(true);
  try {
    service.logEvent("lost");
    // Reached only when logEvent returns normally; without it the message check would be skipped
    // in silence.
    FAIL() << "no failure";
  } catch (const AnalyticsError& e) {
    EXPECT_STREQ(e.what(), "the analytics service is unavailable; event \"lost\" not sent");
  }
  // The throw must leave no trace: neither the list in memory nor the file may know the lost
  // event.
  EXPECT_TRUE(service.events().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "analytics.jsonl"));
  service.setFailing(false);
  service.logEvent("kept");
  EXPECT_EQ(service.count("kept"), 1u);
}

TEST(AnalyticsService, AFileThatCannotBeWrittenIsToldOnceAndNeverThrows) {
  TempDir dir;
  std::filesystem::create_directories(dir.path());
  // A regular file standing where a folder is needed makes the open fail whatever the user's
  // permissions. The parent has to be created first, as TempDir only names it.
  std::ofstream(dir.path() / "blocker") << "a file where the data folder should be";
  AnalyticsService service((dir.path() / "blocker").string());
  std::vector<std::string> told;
  service.setAlert([&](const std::string& t) { told.push_back(t); });
  EXPECT_NO_THROW(service.logEvent("x"));
  EXPECT_NO_THROW(service.logEvent("y"));
  EXPECT_EQ(service.count("x"), 1u);  // the event still counts; only the file is missing
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("cannot open " + (dir.path() / "blocker" / "analytics.jsonl").string()),
            std::string::npos)
      << told[0];
  EXPECT_FALSE(service.fileProblem().empty());

  // Through a world, the problem is one alert on the world's console (stderr there).
  eng::World world;
  // A temporary file takes the alert, which keeps the expected failure out of the test's own error
  // output.
  world.console().setAlertStream(std::tmpfile());
  AnalyticsService inWorld(world, (dir.path() / "blocker").string());
  inWorld.logEvent("a");
  inWorld.logEvent("b");
  EXPECT_EQ(world.console().alerts().size(), 1u);
}

TEST(AnalyticsService, MemoryKeepsATailAndTheFileRotates) {
  TempDir dir;
  AnalyticsService service(
      dir.path().string(), [] { return 1.0; }, "s");
  service.setTailLimit(100);
  service.setFileLimit(4000);
  // Index 0 logs "even" and index 999 "odd", so each name is logged 500 times and "odd" comes last
  // in memory and on disk.
  for (int i = 0; i < 1000; ++i) service.logEvent(i % 2 ? "odd" : "even");
  EXPECT_LE(service.events().size(), 200u);
  EXPECT_GE(service.events().size(), 100u);
  EXPECT_EQ(service.events().back().name, "odd");
  EXPECT_EQ(service.count("odd"), 500u);  // counts stay exact
  const auto file = dir.path() / "analytics.jsonl";
  // A thousand lines of about 40 bytes make some 40,000 bytes, ten times the limit, so the file
  // has to rotate repeatedly. Just one older file may remain, hence no ".2".
  EXPECT_LE(std::filesystem::file_size(file), 4000u);
  EXPECT_LE(std::filesystem::file_size(file.string() + ".1"), 4000u);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".2"));
  EXPECT_EQ(readLines(file).back()["event"], "odd");  // whole lines on both sides
  EXPECT_FALSE(readLines(file.string() + ".1").empty());
}

TEST(AnalyticsService, SessionsGetTheirOwnIds) {
  AnalyticsService a, b;
  EXPECT_EQ(a.sessionId().size(), 16u);
  EXPECT_NE(a.sessionId(), b.sessionId());
  EXPECT_TRUE(a.filePath().empty());
  a.logEvent("memory only");
  EXPECT_EQ(a.events().front().sessionId, a.sessionId());
}
