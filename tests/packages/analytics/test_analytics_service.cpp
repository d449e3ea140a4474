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

class TempDir {
 public:
  TempDir()
      : path_(std::filesystem::temp_directory_path() /
              ("cityhaul_analytics_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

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
    AnalyticsService service(world, dir.path().string(), "session-1");
    service.logEvent("level_Started_Mode_0_Level_1");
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
    FAIL() << "no failure";
  } catch (const AnalyticsError& e) {
    EXPECT_STREQ(e.what(), "the analytics service is unavailable; event \"lost\" not sent");
  }
  EXPECT_TRUE(service.events().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "analytics.jsonl"));
  service.setFailing(false);
  service.logEvent("kept");
  EXPECT_EQ(service.count("kept"), 1u);
}

TEST(AnalyticsService, AFileThatCannotBeWrittenIsAFailureNotASilentLoss) {
  TempDir dir;
  std::filesystem::create_directories(dir.path());
  std::ofstream(dir.path() / "blocker") << "a file where the data folder should be";
  AnalyticsService service((dir.path() / "blocker").string());
  EXPECT_THROW(service.logEvent("x"), AnalyticsError);
  EXPECT_TRUE(service.events().empty());
}

TEST(AnalyticsService, SessionsGetTheirOwnIds) {
  AnalyticsService a, b;
  EXPECT_EQ(a.sessionId().size(), 16u);
  EXPECT_NE(a.sessionId(), b.sessionId());
  EXPECT_TRUE(a.filePath().empty());
  a.logEvent("memory only");
  EXPECT_EQ(a.events().front().sessionId, a.sessionId());
}
