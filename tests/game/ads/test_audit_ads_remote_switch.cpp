// The remote ads switch: at "0" it refuses the four full-screen loads (interstitial, video,
// rewarded video, rewarded interstitial) but leaves the banner loads alone.
#include "admob_fixture.h"
#include "game/ads/Constantss.h"

using adstest::AdmobFixture;
using V = std::vector<std::string>;

TEST_F(AdmobFixture, RemoteSwitchOffStopsTheFullScreenLoadsButNotTheBanners) {
  Constantss::adsRemoteConfigStatus = "0";
  AdmobAdsManager& m = startManager();  // a ready "MobileAds" adapter: every start-up load runs
  ASSERT_TRUE(m.isAdmobInitialized);

  EXPECT_TRUE(requestedUnits("iad").empty());
  EXPECT_TRUE(requestedUnits("rad").empty());
  EXPECT_EQ(requestedUnits("mbanner"), V{"mbanner-H"});
  EXPECT_TRUE(m.IsSmallBannerReady());
  EXPECT_TRUE(m.IsMediumBannerReady());
  EXPECT_TRUE(m.IsSmallSmartBannerReady());

  m.LoadVideo();
  m.LoadInterstitial();
  m.LoadRewardedVideo();
  m.LoadSmallAdaptiveBanner();
  markConsole();
  m.LoadRewardedInterstitial();
  EXPECT_EQ(linesSinceMark("ZQ >> "),
            (V{"ZQ >> Returning from Loading Rewarded Interstitial",
               "ZQ >> The Value of IsRewardedInterstitialAdReady is: False"}));
  EXPECT_TRUE(requestedUnits("vad").empty());
  EXPECT_TRUE(requestedUnits("iad").empty());
  EXPECT_TRUE(requestedUnits("rad").empty());
  EXPECT_EQ(MediationHandler::riAdStatus, AdLoadingStatus::NotLoaded);
  frames(2);
  EXPECT_TRUE(m.IsSmallAdaptiveBannerReady());

  // Back on, the next calls ask the high units.
  Constantss::adsRemoteConfigStatus = "1";
  m.LoadInterstitial();
  m.LoadRewardedVideo();
  EXPECT_EQ(requestedUnits("iad"), V{"iad-H"});
  EXPECT_EQ(requestedUnits("rad"), V{"rad-H"});
}
