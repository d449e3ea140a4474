/*
 * Checks what an ad event code turns into on its way out: a console line, an event at the
 * analytics service, both or nothing. GA_Log receives only the code, so its effects are read back
 * from the fixture's world console and from the service registered in that world. A table of
 * expected names drives the main test, and the others cover irregular names, values without a
 * name, a failing service and the numbering of the enum. Tests that loop have to empty the
 * recorded output before a call whose result they compare exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "expected_ga_events.h"
#include "game/analytics/AdmobGA_Helper.h"
#include "packages/analytics/analytics_service.h"

namespace {

// GoogleTest builds a new fixture for every test, so console and event list start empty and only
// repeated calls inside one test need clearing. The service is registered in the constructor body,
// once both members exist.
class AdEventLog : public ::testing::Test {
 protected:
  AdEventLog() { world.setService<analytics::AnalyticsService>(&service); }
  // Keeps the sending order and duplicates, so comparing with a one-element list checks the name
  // and the number of sends together.
  std::vector<std::string> sentNames() const {
    std::vector<std::string> out;
    for (const auto& e : service.events()) out.push_back(e.name);
    return out;
  }
  eng::World world;
  analytics::AnalyticsService service;
};

}  // namespace

TEST_F(AdEventLog, EveryCodeSendsItsEventNameOrNothing) {
  ASSERT_EQ(std::size(kExpectedGAEvents), 165u);
  for (const auto& row : kExpectedGAEvents) {
    SCOPED_TRACE(row.value);
    // Ties the enum member to its number, so a renumbered enum stops the test here instead of
    // showing up as a wrong name.
    ASSERT_EQ(static_cast<int>(row.code), row.value);
    world.console().clear();
    service.clearEvents();
    AdmobGA_Helper::GA_Log(row.code);
    // Has to come before the name check: this code writes a line of its own and sends nothing,
    // whatever the table holds as its name.
    if (row.code == AdmobGAEvents::InterstialOffline) {
      EXPECT_EQ(world.console().lines(),
                (std::vector<std::string>{"ZQ >> Admob_iad_ShowCall_Offline"}));
      EXPECT_TRUE(service.events().empty());
    } else if (*row.name) {
      // One console line, written before the event is sent; the name goes out unchanged.
      EXPECT_EQ(world.console().lines(),
                (std::vector<std::string>{std::string("event Is:: ") + row.name}));
      EXPECT_EQ(sentNames(), (std::vector<std::string>{row.name}));
    } else {
      EXPECT_TRUE(world.console().lines().empty());
      EXPECT_TRUE(service.events().empty());
    }
  }
}

TEST_F(AdEventLog, NamesWhoseFormDiffersFromThePattern) {
  struct Case {
    AdmobGAEvents code;
    const char* name;
  };
  const Case cases[] = {
      {AdmobGAEvents::VideoAdLoaded_H_ECPM, "Admob_vAd_Loaded_H_ECPM"},
      {AdmobGAEvents::VideoAdDisplayed_H_ECPM, "Admob_vAd_Displayed_H_Ecpm"},
      {AdmobGAEvents::InterstitialAdNoInventorylow, "Admob_iAd_NoInventory_L_Ecpm"},
      {AdmobGAEvents::RewardedAdFailedToShow, "Admob_rAd_RewardFailedToShow"},
      {AdmobGAEvents::AdaptersNotInitialized, "Admob_Adapters_NotInitialized"},
      {AdmobGAEvents::RewardedAdClicked, "Admob_rAd_Clicked"},
      // The three codes the table leaves open, named after their sister tiers.
      {AdmobGAEvents::RewardedAdLoaded_M_Ecpm, "Admob_rAd_Loaded_M_Ecpm"},
      {AdmobGAEvents::RewardedAdLoaded_L_Ecpm, "Admob_rAd_Loaded_L_Ecpm"},
      {AdmobGAEvents::RewardedAdReward_L_ECPM, "Admob_rAd_Reward_L_Ecpm"},
  };
  for (const auto& c : cases) {
    service.clearEvents();
    AdmobGA_Helper::GA_Log(c.code);
    EXPECT_EQ(sentNames(), (std::vector<std::string>{c.name}));
  }
  // A code without an event yields a null pointer, not an empty string, so callers must test
  // before using the name.
  EXPECT_EQ(AdmobGA_Helper::EventName(AdmobGAEvents::SmallBannerOflline), nullptr);
  EXPECT_EQ(AdmobGA_Helper::EventName(AdmobGAEvents::RewardOFline), nullptr);
}

TEST_F(AdEventLog, ValuesOutsideTheTableAreIgnoredSilently) {
  // 164 is the last registered member, as 165 members count from 0, yet it has no name. 165 is the
  // first value past the end, and -1 covers the negative side.
  for (int v : {164, 165, 1000, -1}) {
    AdmobGA_Helper::GA_Log(static_cast<AdmobGAEvents>(v));
    EXPECT_EQ(AdmobGA_Helper::EventName(static_cast<AdmobGAEvents>(v)), nullptr);
  }
  EXPECT_TRUE(world.console().lines().empty());
  EXPECT_TRUE(service.events().empty());
}

TEST_F(AdEventLog, TheRouteHasNoGuardOfItsOwn) {
  service.setFailing(true);
  EXPECT_THROW(AdmobGA_Helper::GA_Log(AdmobGAEvents::Initializing), analytics::AnalyticsError);
  // The console line comes before the send, so it is there even though the send failed.
  EXPECT_EQ(world.console().lines(), (std::vector<std::string>{"event Is:: Admob_Initializing"}));
  // Nor does it replace spaces.
  service.setFailing(false);
  AdmobGA_Helper::LogGAEvent("with space");
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"with space"}));
}

TEST(AdmobGAEventsEnum, MembersAreRegisteredInValueOrder) {
  const auto& info = eng::EnumTraits<AdmobGAEvents>::info();
  // Stops before the loop if a member was added or dropped, since the lookups by number below rely
  // on positions equal to values.
  ASSERT_EQ(info.members.size(), 165u);
  for (size_t i = 0; i < info.members.size(); ++i)
    EXPECT_EQ(info.members[i].second, static_cast<long long>(i));
  EXPECT_EQ(info.nameOf(163), "InterstialOffline");
  EXPECT_EQ(info.nameOf(56), "InterstitialAdNoInventorylow");
}
