// Rewarded video, rewarded interstitial and the non-rewarded video.
#include "admob_fixture.h"
#include "game/ads/Constantss.h"
#include "game/ads/PreferenceManager.h"

using adstest::AdmobFixture;
using M = AdmobAdsManager;
using V = std::vector<std::string>;

namespace {
// Lines of the rewarded formats and the reward, in order.
bool rewardLine(const std::string& l) {
  // The colons around "rad" matter: they keep out ":riad:" lines of the rewarded interstitial, and
  // analytics lines that merely mention the format.
  return l.find(":rad:") != std::string::npos || l.find("give reward") != std::string::npos ||
         l.find("Reward Successfully") != std::string::npos;
}
}  // namespace

// Adds a payout counter, so a test can tell a reward that was actually paid from one that was only
// logged.
class RewardedFixture : public AdmobFixture {
 protected:
  V rewardedSinceMark() const {
    V out;
    for (const auto& l : linesSinceMark())
      if (rewardLine(l)) out.push_back(l);
    return out;
  }
  int paid = 0;
  // The callback captures the fixture, so it must not be run after the test has ended.
  MediationHandler::RewardUserDelegate pay() {
    return [this] { ++paid; };
  }
};

TEST_F(RewardedFixture, WatchedToTheEndPaysThenReloadsAtOnceOnClose) {
  M& m = startManager();
  ASSERT_TRUE(m.IsRewardedAdReady());
  // Starts from 1 so that the reset to 0 by a successful show is visible. A show with nothing
  // loaded leaves the key alone, as a later test checks.
  services->prefs.set("Showing2XRewarded", 1);
  markConsole();
  m.ShowRewardedVideo(pay());
  EXPECT_EQ(openUnit(), "rad-H");
  EXPECT_EQ(services->prefs.get("Showing2XRewarded"), 0);
  frames(1);
  // An ad can be shown once, so the status drops to NotLoaded as soon as this one is on screen.
  EXPECT_EQ(MediationHandler::rAdStatus, AdLoadingStatus::NotLoaded);
  // Reward and close each get their own frame, which separates the payout from the reload: `paid`
  // is already 1 before the ad closes.
  ASSERT_TRUE(sim().reward());
  frames(1);
  EXPECT_EQ(paid, 1);
  ASSERT_TRUE(sim().close());
  frames(1);
  EXPECT_EQ(
      rewardedSinceMark(),
      (V{"ZQ >> Admob:rad:ShowCall", "ZQ >> Admob:rad:WillDisplay",
         "ZQ >> Admob:rad:Displayed_H_Ecpm", "ZQ >> give reward to user after watching rAd_H_Ecpm",
         "ZQ >> Admob:rad:Closed_H_Ecpm", "ZQ >> Admob:rad:LoadRequest_H_Ecpm"}));
  // The first request is from start-up, the second from the close. Only one frame of 0.25 s has
  // passed since then, less than the 0.5 s latency, hence Loading on the next line.
  EXPECT_EQ(requestedUnits("rad"), (V{"rad-H", "rad-H"}));
  EXPECT_EQ(MediationHandler::rAdStatus, AdLoadingStatus::Loading);
  EXPECT_EQ(analytics.count("Admob_rAd_Reward_H_Ecpm"), 1u);
  EXPECT_EQ(paid, 1);
}

TEST_F(RewardedFixture, ClosedEarlyPaysNothingAndReloads) {
  M& m = startManager();
  m.ShowRewardedVideo(pay());
  frames(1);
  sim().close();
  frames(1);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(requestedUnits("rad"), (V{"rad-H", "rad-H"}));
  // One more latency of 0.5 s lets the reload finish, so closing early costs the reward but not
  // the next ad.
  frames(2);
  EXPECT_TRUE(m.IsRewardedAdReady());
}

TEST_F(RewardedFixture, IgnoresTheAdsSwitchAndTheMemoryCheck) {
  // Replaces the fixture's 2048 MB, and must come before the manager starts because start-up
  // decides what to load. With low memory and ads off, rad-H is the only request of any format.
  services->device.setSystemMemoryMB(1024);
  PreferenceManager::SetAdsStatus(1);
  M& m = startManager();
  EXPECT_EQ(requestedUnits(), V{"rad-H"});
  ASSERT_TRUE(m.IsRewardedAdReady());
  m.ShowRewardedVideo(pay());
  EXPECT_EQ(openUnit(), "rad-H");
}

TEST_F(RewardedFixture, StaysOnTheTierThatLoadedAndStopsAtTheLowTier) {
  sim().setFill("rad-H", false);
  M& m = startManager();
  // The high tier fails and the medium one loads, two loads in a row. startManager() runs 4
  // frames, exactly 1 s, and the extra two leave room for the second outcome to arrive.
  frames(2);
  EXPECT_EQ(M::rewardedTier(), 1);
  EXPECT_EQ(lines("ZQ >>BindRewarded2"), V{"ZQ >>BindRewarded2"});
  m.ShowRewardedVideo(pay());
  frames(1);
  // Changed while the medium ad is open, so it affects only the requests that follow. The reload
  // after close asks for rad-M again, fails, falls to rad-L, fails and stops there without
  // returning to rad-H.
  sim().setFill("rad-*", false);
  sim().close();
  frames(1);
  EXPECT_EQ(requestedUnits("rad"), (V{"rad-H", "rad-M", "rad-M"}));  // same tier after close
  EXPECT_EQ(lines(":rad:Closed"), V{"ZQ >> Admob:rad:Closed"});
  frames(8);
  EXPECT_EQ(requestedUnits("rad"), (V{"rad-H", "rad-M", "rad-M", "rad-L"}));
  EXPECT_EQ(M::rewardedTier(), 2);
  EXPECT_EQ(MediationHandler::rAdStatus, AdLoadingStatus::NoInventory);
  markConsole();
  services->prefs.set("Showing2XRewarded", 1);
  m.ShowRewardedVideo(pay());  // nothing loaded: show-call line only, the key left alone
  EXPECT_EQ(rewardedSinceMark(), V{"ZQ >> Admob:rad:ShowCall_L_Ecpm"});
  EXPECT_EQ(services->prefs.get("Showing2XRewarded"), 1);
}

TEST_F(RewardedFixture, AShowBeforeStartUpWritesItsShowCallAndKeepsTheCallback) {
  // No frame has run, so the manager exists but its start-up has not happened.
  M& m = addManager();  // not yet initialized: no rewarded objects
  ASSERT_EQ(m.rewardBasedVideoHighEcpm, nullptr);
  markConsole();
  m.ShowRewardedVideo(pay());
  EXPECT_EQ(rewardedSinceMark(), V{"ZQ >> Admob:rad:ShowCall"});
  // The callback is stored before the missing ad is noticed, so it stays set although nothing
  // opened and nothing was paid.
  EXPECT_TRUE(static_cast<bool>(M::NotifyReward));
  EXPECT_EQ(openUnit(), "none");
}

TEST_F(RewardedFixture, TheButtonEventPaysThroughEventGiveReward) {
  M& m = startManager();
  // Takes no callback, so the payout cannot be seen in `paid`; the line written by the give-reward
  // event stands in for it.
  m.ShowRewardedVideoBtnEvent();
  frames(1);
  sim().reward();
  frames(1);
  EXPECT_EQ(lines("Reward Successfully Given!").size(), 1u);
}

TEST_F(RewardedFixture, RewardedInterstitialPaysOnDismissalAfterItsClosedCode) {
  M& m = startManager();
  // Start-up does not load this format, so the test has to ask for it.
  m.LoadRewardedInterstitial();
  EXPECT_EQ(MediationHandler::riAdStatus, AdLoadingStatus::Loading);
  markConsole();
  // The status is still Loading, so this call writes its two lines and returns. The single riad
  // request checked further down confirms that nothing more was sent.
  m.LoadRewardedInterstitial();  // pending
  EXPECT_EQ(linesSinceMark(), (V{"ZQ >> Returning from Loading Rewarded Interstitial",
                                 "ZQ >> The Value of IsRewardedInterstitialAdReady is: False"}));
  frames(2);
  EXPECT_EQ(lines("riad:Loaded"), V{"ZQ >> Admob:riad:Loaded"});
  EXPECT_TRUE(m.IsRewardedInterstitialAdReady());
  EXPECT_EQ(requestedUnits("riad"), V{"riad"});

  markConsole();
  m.ShowRewardedInterstitialAd(pay());
  frames(1);
  ASSERT_TRUE(sim().close());  // dismissed without earning: still paid
  frames(1);
  EXPECT_EQ(paid, 0);  // the reward action runs after the closed one, a frame later
  frames(1);
  EXPECT_EQ(paid, 1);
  V riad;
  // Three patterns are needed because the spelling varies: "iad" finds the prefixed lines, "riAd"
  // the reward line, and leaving off the first letter of "rewarded" matches it in either case.
  for (const auto& l : linesSinceMark())
    if (l.find("iad") != std::string::npos || l.find("riAd") != std::string::npos ||
        l.find("ewarded interstitial") != std::string::npos)
      riad.push_back(l);
  EXPECT_EQ(riad,
            (V{"ZQ >> Admob:riad:ShowCall", "ZQ >> Admob:riad:WillDisplay",
               "Rewarded interstitial ad has presented.",
               "Rewarded interstitial ad has received a paid event.", "ZQ >> Admob:riad:Displayed",
               "Rewarded interstitial ad has dismissed presentation.", "ZQ >> Admob:riad:Closed",
               "ZQ >> give reward to user after watching riAd"}));
  EXPECT_EQ(MediationHandler::riAdStatus, AdLoadingStatus::NotLoaded);
  EXPECT_FALSE(m.IsRewardedInterstitialAdReady());
}

TEST_F(RewardedFixture, AFailedRewardedInterstitialLoadCanBeTriedAgain) {
  sim().setFill("riad", false);
  M& m = startManager();
  m.LoadRewardedInterstitial();
  frames(2);
  EXPECT_EQ(MediationHandler::riAdStatus, AdLoadingStatus::NoInventory);
  // NoInventory does not block a new attempt, unlike Loading. This format has a single unit, so
  // the retry asks for the same id.
  m.LoadRewardedInterstitial();
  EXPECT_EQ(requestedUnits("riad"), (V{"riad", "riad"}));
}

TEST_F(AdmobFixture, VideoShownAtTheMediumTierIsAskedAgainThereAfterClose) {
  sim().setFill("vad-H", false);
  M& m = startManager();
  EXPECT_EQ(m.videoAd, nullptr);
  m.LoadVideo();
  // Four frames make 1 s, enough for the failed high load and the medium load after it.
  frames(4);
  EXPECT_EQ(lines(":vad:"), (V{"ZQ >> Admob:vad:LoadRequest_H_ECPM",
                               "ZQ >> Admob:vad:NoInventory :: Code: 3, Message: No fill.",
                               "ZQ >> Admob:vad:LoadRequest_M_ECPM", "ZQ >> Admob:vad:Loaded"}));
  EXPECT_TRUE(m.IsVideoAdReady());
  PreferenceManager::SetAdsStatus(1);  // the show has no gate
  m.ShowVideo();
  EXPECT_EQ(openUnit(), "vad-M");
  frames(1);
  EXPECT_TRUE(Constantss::isAdPlaying);
  // Closing clears the playing flag but keeps the tier at 1, so the next load starts at vad-M
  // without trying vad-H again.
  sim().close();
  frames(1);
  EXPECT_FALSE(Constantss::isAdPlaying);
  EXPECT_EQ(M::videoTier(), 1);
  // Ads are turned back on before loading, so only the show is exercised with the switch off.
  PreferenceManager::SetAdsStatus(0);
  markConsole();
  m.LoadVideo();
  EXPECT_EQ(linesSinceMark(":vad:"), V{"ZQ >> Admob:vad:LoadRequest_M_ECPM"});
  EXPECT_EQ(lines(":vad:ShowCall"), V{"ZQ >> Admob:vad:ShowCall_M_Ecpm"});
  EXPECT_EQ(lines(":vad:Displayed"), V{"ZQ >> Admob:vad:Displayed"});
}

TEST_F(AdmobFixture, VideoAllThreeFailStaysLowAndAShowBeforeAnyLoadFindsNothing) {
  sim().setFill("vad-*", false);
  M& m = startManager();
  // Start-up creates no video object, so the show writes its line for the high tier and opens
  // nothing.
  m.ShowVideo();  // no video object yet
  EXPECT_EQ(lines(":vad:"), V{"ZQ >> Admob:vad:ShowCall_H_Ecpm"});
  m.LoadVideo();
  // Three failures of 0.5 s each need 6 frames. The remaining two would reveal a fourth request if
  // the low tier retried by itself.
  frames(8);
  EXPECT_EQ(requestedUnits("vad"), (V{"vad-H", "vad-M", "vad-L"}));
  EXPECT_EQ(MediationHandler::vAdStatus, AdLoadingStatus::NoInventory);
  EXPECT_EQ(M::videoTier(), 2);
  m.LoadVideo();
  EXPECT_EQ(requestedUnits("vad").back(), "vad-L");
}
