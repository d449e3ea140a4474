/*
 * Takes full-screen ads through loading, showing and ending against the simulated network, with
 * the test acting as the player: through sim() it closes the open ad, earns its reward or makes
 * the showing fail. sim() changes state at once, while the matching handlers run in a later
 * frames() call, so a log entry carries the number of the frame that handled it. A showing uses up
 * the load, so showing the same object again takes another loadAd().
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"

using namespace mobileads;
using adstest::AdsFixture;

TEST_F(AdsFixture, AShownInterstitialOpensAndClosesWhenThePlayerClosesIt) {
  auto ad = std::make_shared<InterstitialAd>(*sdk, "inter/1");
  ad->onAdOpening += recorder("opening");
  ad->onAdClosed += recorder("closed");
  ad->onAdFailedToShow += recorder("failed to show");
  ad->loadAd({});
  frames(2);
  ASSERT_TRUE(ad->isLoaded());
  EXPECT_FALSE(sim().openAd());

  ad->show();
  ASSERT_TRUE(sim().openAd());
  EXPECT_EQ(sim().openAd()->format, AdFormat::Interstitial);
  EXPECT_EQ(sim().openAd()->adUnitId, "inter/1");
  EXPECT_FALSE(ad->isLoaded());  // an ad shows once
  frames(1);
  // Loading took frames 1 and 2, so the event caused by show() is handled in frame 3.
  EXPECT_EQ(log, (std::vector<std::string>{"opening@3"}));
  EXPECT_FALSE(sim().reward());  // an interstitial pays nothing
  EXPECT_TRUE(sim().close());
  EXPECT_FALSE(sim().openAd());
  EXPECT_FALSE(sim().close());
  frames(1);
  EXPECT_EQ(log.back(), "closed@4");

  ad->show();  // used up
  frames(1);
  EXPECT_EQ(log.back(), "failed to show@5");
  EXPECT_FALSE(sim().openAd());
}

// The frame numbers add up as follows: loaded by 2, shown in 3, reward handled in 4, close in 5,
// loaded again by 7, shown in 8, failure handled in 9.
TEST_F(AdsFixture, RewardIsEarnedOncePerShowingAndFailShowEndsTheAdWithoutAClose) {
  auto ad = std::make_shared<RewardedAd>(*sdk, "rew/1");
  Reward got;
  ad->onUserEarnedReward += [&](AdObject&, const Reward& r) {
    got = r;
    note("reward");
  };
  ad->onAdClosed += recorder("closed");
  ad->onAdFailedToShow += [&](AdObject&, const AdErrorEventArgs& e) {
    note("failed to show: " + e.adError.toString());
  };
  ad->loadAd({});
  frames(2);
  ad->show();
  frames(1);
  EXPECT_TRUE(sim().reward());
  EXPECT_FALSE(sim().reward());
  frames(1);
  EXPECT_EQ(got.type, "coins");
  EXPECT_EQ(got.amount, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"reward@4"}));
  sim().close();
  frames(1);

  ad->loadAd({});
  frames(2);
  ad->show();
  frames(1);
  EXPECT_TRUE(sim().failShow());
  EXPECT_FALSE(sim().openAd());
  frames(1);
  EXPECT_EQ(log.back(), "failed to show: Code: 0, Message: The ad failed to show.@9");
  EXPECT_EQ(std::count(log.begin(), log.end(), "closed@5"), 1);
  EXPECT_EQ(log.size(), 3u);  // reward, closed, failed: no second close
}

TEST_F(AdsFixture, OnlyOneFullScreenAdIsOpenAtATime) {
  auto first = std::make_shared<InterstitialAd>(*sdk, "a");
  auto second = std::make_shared<RewardedAd>(*sdk, "b");
  second->onAdFailedToShow +=
      [&](AdObject&, const AdErrorEventArgs& e) { note(e.adError.toString()); };
  first->loadAd({});
  second->loadAd({});
  frames(2);
  first->show();
  second->show();
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Code: 0, Message: Another ad is already showing.@3"}));
  EXPECT_EQ(sim().openAd()->adUnitId, "a");
  EXPECT_TRUE(second->isLoaded());  // still there to show later
}

TEST_F(AdsFixture, RewardedInterstitialLoadsThroughItsCompletionAndPaysThroughTheShowCallback) {
  std::shared_ptr<RewardedInterstitialAd> loaded;
  std::optional<LoadAdError> error;
  bool completionOnSdkThread = false;
  // The completion receives either an ad or an error, and it runs on the SDK thread during a
  // frame, so the locals it writes are read only after frames() returns.
  RewardedInterstitialAd::load(*sdk, "ri/1", {}, [&](auto ad, const auto& err) {
    completionOnSdkThread = std::this_thread::get_id() == sdk->sdkThreadId();
    loaded = ad;
    error = err;
  });
  frames(2);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(error);
  EXPECT_TRUE(completionOnSdkThread);
  loaded->onAdDidPresentFullScreenContent += recorder("presented");
  loaded->onAdDidDismissFullScreenContent += recorder("dismissed");
  double amount = 0;
  loaded->show([&](const Reward& r) { amount = r.amount; });
  EXPECT_EQ(sim().openAd()->format, AdFormat::RewardedInterstitial);
  frames(1);
  // Both calls fall between two frames, so the reward and the dismissal are handled together in
  // frame 4.
  sim().reward();
  sim().close();
  frames(1);
  EXPECT_EQ(amount, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"presented@3", "dismissed@4"}));

  sim().setFill("ri/2", false);
  // On no fill the ad argument is null. Assigning it replaces the ad kept from the first load, so
  // the check on loaded below also fails if this completion never runs.
  RewardedInterstitialAd::load(*sdk, "ri/2", {}, [&](auto ad, const auto& err) {
    loaded = ad;
    error = err;
  });
  frames(2);
  EXPECT_FALSE(loaded);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->toString(), "Code: 3, Message: No fill.");
}
