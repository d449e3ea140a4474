/*
 * Pins the event names and console lines that the CustomAnalytics operations produce, and their
 * behaviour when sending fails. The operations are static and find the service through the world,
 * so the fixture registers one before the test body runs. A table covers the successful calls with
 * exact text, spacing included. The last two tests make the service throw or take it away, and
 * expect one error line on the console and no exception at the caller.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "game/analytics/CustomAnalytics.h"
#include "packages/analytics/analytics_service.h"

namespace {

class Facade : public ::testing::Test {
 protected:
  Facade() { world.setService<analytics::AnalyticsService>(&service); }
  eng::World world;
  analytics::AnalyticsService service;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(Facade, EveryOperationSendsItsNameAndWritesItsLines) {
  // Wrapping the call in a std::function lets one loop drive operations that take different
  // numbers of arguments.
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* sent;
    Lines lines;
  };
  // The number after the slash is the argument count. Spaces become underscores in most names, but
  // the two-argument start and the notification send "city one" and "daily gift" as given. With
  // three arguments the first one stays out of the event name. The start lines on the console also
  // lack the underscore after "level_started", which the sent name has.
  const Case cases[] = {
      {"design",
       [] { CustomAnalytics::logDesignEvent("level Started Mode 0"); },
       "level_Started_Mode_0",
       {"Analytics: level_Started_Mode_0"}},
      {"started/2",
       [] { CustomAnalytics::logLevelStarted("city one", "3"); },
       "level_started_city one_3",
       {"level  city one", "Analytics: level_startedcity one_3",
        "Analytics: logLevelStarted:city one:3"}},
      {"started/3",
       [] { CustomAnalytics::logLevelStarted("w", "city one", "3"); },
       "level_started_city_one_3",
       {"Analytics: level_startedcity_one_3"}},
      {"failed/2",
       [] { CustomAnalytics::logLevelFailed("city one", "3"); },
       "level_failed_city_one_3",
       {"Analytics: level_failed_city_one_3"}},
      {"failed/3",
       [] { CustomAnalytics::logLevelFailed("the world", "city one", "3"); },
       "level_failed_city_one_3",
       {"Analytics: level_failed_city_one_3", "Analytics: logLevelFailed:the world:city_one:3"}},
      {"completed/2",
       [] { CustomAnalytics::logLevelCompleted("city one", "3"); },
       "level_completed_city_one_3",
       {"Analytics: level_completed_city_one_3"}},
      {"completed/3",
       [] { CustomAnalytics::logLevelCompleted("w", "city one", "3"); },
       "level_completed_city_one_3",
       {"Analytics: level_completed_city_one_3"}},
      {"notification",
       [] { CustomAnalytics::logNotificationOpened("daily gift"); },
       "Open_daily gift",
       {"level  daily gift", "Analytics: Open_daily gift"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world.console().clear();
    service.clearEvents();
    c.call();
    // Stops here on a wrong count, because the next line reads the first element.
    ASSERT_EQ(service.events().size(), 1u);
    EXPECT_EQ(service.events()[0].name, c.sent);
    EXPECT_EQ(world.console().lines(), c.lines);
  }
}

TEST_F(Facade, AFailingServiceIsReportedOnceAndTheCallerGoesOn) {
  service.setFailing(true);
  // The error text quotes "level_Failed", so the spaces were already replaced when the send was
  // tried.
  EXPECT_NO_THROW(CustomAnalytics::logDesignEvent("level Failed"));
  EXPECT_EQ(
      world.console().lines(),
      (Lines{"Analytics: Error in Analytics: analytics::AnalyticsError: the analytics service is "
             "unavailable; event \"level_Failed\" not sent"}));

  // Lines listed before the send are written; those after it are not.
  world.console().clear();
  // On success this operation writes three lines. Here the first still appears, the error follows,
  // and the two that belong after the send are missing.
  CustomAnalytics::logLevelStarted("a", "1");
  ASSERT_EQ(world.console().lines().size(), 2u);
  EXPECT_EQ(world.console().lines()[0], "level  a");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the rest of the message open.
  EXPECT_EQ(world.console().lines()[1].rfind("Analytics: Error in Analytics: ", 0), 0u);
  EXPECT_TRUE(service.events().empty());
}

TEST_F(Facade, AMissingServiceIsAFailureToo) {
  // A null registration ends in the same handler as a throwing service; only the exception type
  // and text in the line differ.
  world.setService<analytics::AnalyticsService>(nullptr);
  CustomAnalytics::logLevelCompleted("a", "1");
  EXPECT_EQ(
      world.console().lines(),
      (Lines{
          "Analytics: Error in Analytics: std::runtime_error: no analytics service is running"}));
}
