// The ad manager's start-up (memory check, single instance, adapters, first loads) and the
// interstitial waterfall.
#include <atomic>
#include <thread>

#include "admob_fixture.h"
#include "game/ads/Constantss.h"
#include "game/ads/PreferenceManager.h"

using adstest::AdmobFixture;
using M = AdmobAdsManager;
using V = std::vector<std::string>;

namespace {
// Pairs an adapter name with the status that the start-up callback reports for it. The description
// matters only where a test reads it back: "Timeout" with ready false ends up in the console line
// "Adapter: Timeout not ready.Name=partner.ExampleClass".
const mobileads::InitializationStatus::Entry adapter(const std::string& name, bool ready,
                                                     const std::string& description = "Ready") {
  return {name, mobileads::AdapterStatus{
                    ready ? mobileads::AdapterState::Ready : mobileads::AdapterState::NotReady,
                    description, 0}};
}
}  // namespace

// The stored number is a removal flag, so the getter inverts it: 0 or an absent key means ads are
// on, and the values tried at 1, -1 and 7 all mean off.
TEST_F(AdmobFixture, PreferenceManagerReadsTheStoredAdsSwitch) {
  EXPECT_TRUE(PreferenceManager::GetAdsStatus());  // absent key reads 0
  for (int v : {1, -1, 7}) {
    PreferenceManager::SetAdsStatus(v);
    EXPECT_FALSE(PreferenceManager::GetAdsStatus()) << v;
  }
  PreferenceManager::SetAdsStatus(0);
  EXPECT_TRUE(PreferenceManager::GetAdsStatus());
  // The fallback of 9 differs from the expected 0, so this passes only if the setter really wrote
  // the key "RemoveAds".
  EXPECT_EQ(services->prefs.get("RemoveAds", 9), 0);
}

class MemoryCheck : public AdmobFixture, public ::testing::WithParamInterface<int> {};

// The two values sit on either side of the limit: 1024 MB is still refused and 1025 MB is the
// first size that shows ads.
TEST_P(MemoryCheck, DecidesWhetherThisDeviceShowsAds) {
  services->device.setSystemMemoryMB(GetParam());
  EXPECT_EQ(MediationHandler::adsStatus, AdType::NOAds);  // before any manager
  addManager();
  const bool ads = GetParam() > 1024;
  EXPECT_EQ(MediationHandler::adsStatus, ads ? AdType::Ads : AdType::NOAds);
  EXPECT_EQ(lines("System Memory"),
            V{ads ? "ZQ >> System Memory is greater than 1024, Showing Ads"
                  : "ZQ >> System Memory is less than or equal to 1024, Not Showing Ads"});
  EXPECT_EQ(services->device.sleepTimeout(), -1);
  frames(4);
  // Without ads no banner or interstitial is asked for; the rewarded video still is.
  const V all{"rad-H", "banner-H", "iad-H", "mbanner-H", "banner-H"};
  // banner-H is listed twice because two separate banners ask for the same unit, with the medium
  // banner's request between them.
  EXPECT_EQ(requestedUnits(), ads ? all : V{"rad-H"});
}
INSTANTIATE_TEST_SUITE_P(Megabytes, MemoryCheck, ::testing::Values(1024, 1025));

TEST_F(AdmobFixture, ASecondManagerDestroysItsOwnObjectAndTheFirstKeepsServing) {
  AdmobAdsManager& first = addManager("first");
  services->device.setSystemMemoryMB(512);
  // The status is static, so this manager's check at 512 MB replaces the first one's result, even
  // though this manager is about to be destroyed.
  AdmobAdsManager& second = addManager("second");
  // Taken while the object still exists. Once the frames below have run, the reference to the
  // second manager must not be used, while the handle can still be tested and reads as empty.
  eng::Handle<eng::GameObject> secondObj(&second.gameObject());
  EXPECT_EQ(M::instance.get(), &first);
  EXPECT_TRUE(first.gameObject().persistent());
  EXPECT_EQ(lines("System Memory").size(), 2u);  // both check the memory
  EXPECT_EQ(MediationHandler::adsStatus, AdType::NOAds);
  frames(4);
  EXPECT_FALSE(secondObj);
  EXPECT_EQ(M::instance.get(), &first);
  EXPECT_EQ(lines("ZQ >> Admob:Initialized").size(), 1u);  // only the survivor initializes
}

TEST_F(AdmobFixture, AdmobIdIsTheChosenRecordItselfAndTestAdsUseTheTestRecord) {
  AdmobAdsManager& m = addManager();
  EXPECT_EQ(m.ADMOB_ID, &m.AndroidAdmob_ID);
  // Changed after the manager chose its record but before the loads run, so the request carries
  // the new text only if the unit is read through ADMOB_ID at load time.
  m.AndroidAdmob_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM = "changed";  // same record, not a copy
  frames(4);
  EXPECT_EQ(requestedUnits("iad"), V{});
  EXPECT_EQ(requestedUnits("changed"), V{"changed"});

  auto& obj = world.createObject("test");
  // The object is inactive while the component is added, so enableTestAds is set before activation
  // makes the manager choose its record. With the object active, the choice would already have
  // been made with the flag still off.
  obj.setActive(false);
  auto& t = obj.addComponent<AdmobAdsManager>();
  t.enableTestAds = true;
  obj.setActive(true);
  EXPECT_EQ(t.ADMOB_ID, &t.TestAdmob_ID);
}

TEST_F(AdmobFixture, AReadyMobileAdsAdapterLoadsInOrderAndExampleClassLoadsOnlyBanners) {
  sim().setAdapters({adapter("mobileads.MobileAds", true)});
  AdmobAdsManager& m = addManager();
  frames(1);
  EXPECT_TRUE(m.isAdmobInitialized);
  EXPECT_TRUE(m.isAdmobBannerInitialized);
  EXPECT_EQ(requestedUnits(), (V{"rad-H", "banner-H", "iad-H", "mbanner-H", "banner-H"}));
  EXPECT_EQ(lines("ZQ >> Admob:Initialized").size(), 1u);
  EXPECT_EQ(lines("ZQ >> Adapter"), V{"ZQ >> Adapter: mobileads.MobileAds is initialized."});
  EXPECT_NE(m.interstitial, nullptr);
  // Only rad-H has been requested by now, yet the low tier's object exists too: objects are made
  // ahead of the requests that use them.
  EXPECT_NE(m.rewardBasedVideoLowEcpm, nullptr);
  EXPECT_EQ(m.videoAd, nullptr);  // start-up makes no video object
}

// The adapter's name decides which loads follow. This one still marks the manager as initialized,
// which is why later tests use it to get a working manager that has not yet asked for an
// interstitial.
TEST_F(AdmobFixture, AnExampleClassAdapterLoadsTheThreeBannersOnly) {
  sim().setAdapters({adapter("partner.ExampleClass", true)});
  AdmobAdsManager& m = addManager();
  frames(1);
  EXPECT_TRUE(m.isAdmobInitialized);
  EXPECT_EQ(requestedUnits(), (V{"banner-H", "mbanner-H", "banner-H"}));
}

TEST_F(AdmobFixture, ANotReadyAdapterIsReportedAndInitializesNothing) {
  sim().setAdapters(
      {adapter("partner.ExampleClass", false, "Timeout"), adapter("other.Adapter", true)});
  AdmobAdsManager& m = addManager();
  frames(4);
  EXPECT_EQ(lines("ZQ >> Adapter"), (V{"ZQ >> Adapter: Timeout not ready.Name=partner.ExampleClass",
                                       "ZQ >> Adapter: other.Adapter is initialized."}));
  EXPECT_EQ(analytics.count("Admob_Adapters_NotInitialized"), 1u);
  EXPECT_EQ(analytics.count("Admob_Initializing"), 1u);
  // This event is sent even though isAdmobInitialized stays false below. other.Adapter is ready,
  // but its name starts no loads, so neither the event nor a ready adapter means that loading is
  // allowed.
  EXPECT_EQ(analytics.count("Admob_Initialized"), 1u);
  EXPECT_FALSE(m.isAdmobInitialized);
  EXPECT_TRUE(requestedUnits().empty());
  // Uninitialized: loads are silent no-ops and the interstitial show does nothing.
  m.LoadInterstitial();
  m.ShowInterstitial();
  frames(2);
  EXPECT_TRUE(requestedUnits().empty());
  EXPECT_TRUE(lines(":iad:").empty());
}

// Follows one ad through the waterfall: the failed high load raises mediumECPM, whose subscribed
// load asks for iad-M. Tier 0 is high and tier 1 is medium, and the tier decides which object is
// shown.
TEST_F(AdmobFixture, HighFailsMediumLoadsShowsAndIsReplacedAfterClose) {
  sim().setFill("iad-H", false);
  AdmobAdsManager& m = startManager();
  frames(2);
  EXPECT_EQ(lines(":iad:"),
            (V{"ZQ >> Admob:iad:LoadRequest_H_Ecpm",
               "ZQ >> Admob:iad:NoInventory_H_Ecpm :: Code: 3, Message: No fill.",
               "ZQ >> Admob:iad:LoadRequest_M_Ecpm", "ZQ >> Admob:iad:Loaded_M_Ecpm"}));
  EXPECT_EQ(M::interstitialTier(), 1);
  EXPECT_EQ(MediationHandler::iAdStatus, AdLoadingStatus::Loaded);
  EXPECT_TRUE(m.IsInterstitialAdReady());
  EXPECT_EQ(M::lowEcpm.size(), 0u);     // taken out by the medium tier's load
  EXPECT_EQ(M::mediumECPM.size(), 1u);  // a failed load removes nothing

  markConsole();
  // Holds on to the medium object, so that after the close it can be compared with its replacement
  // and asked whether it was destroyed.
  auto shown = m.interstitial2;
  m.ShowInterstitial();
  // The console text of the medium show call is spelt "Ecmp", while the analytics event checked
  // further down is spelt "Ecpm". Each has to be matched as it is written.
  EXPECT_EQ(linesSinceMark(":iad:"),
            (V{"ZQ >> Admob:iad:ShowCall_M_Ecmp", "ZQ >> Admob:iad:WillDisplay_M_Ecpm"}));
  EXPECT_EQ(openUnit(), "iad-M");
  // The Displayed line is not there straight after the show call. The SDK's event needs a frame to
  // reach the manager on the main thread.
  frames(1);
  EXPECT_TRUE(Constantss::isAdPlaying);
  EXPECT_EQ(MediationHandler::iAdStatus, AdLoadingStatus::NotLoaded);
  ASSERT_TRUE(sim().close());
  frames(1);
  EXPECT_EQ(linesSinceMark(":iad:"),
            (V{"ZQ >> Admob:iad:ShowCall_M_Ecmp", "ZQ >> Admob:iad:WillDisplay_M_Ecpm",
               "ZQ >> Admob:iad:Displayed_M_Ecpm", "ZQ >> Admob:iad:Closed_M_Ecpm"}));
  EXPECT_FALSE(Constantss::isAdPlaying);
  EXPECT_EQ(M::interstitialTier(), 0);
  // Closing prepares a fresh object for the same unit but does not load it, so another
  // interstitial needs a new load call.
  EXPECT_NE(m.interstitial2, shown);
  EXPECT_TRUE(shown->isDestroyed());
  EXPECT_EQ(m.interstitial2->adUnitId(), "iad-M");
  EXPECT_EQ(requestedUnits("iad"), (V{"iad-H", "iad-M"}));  // closing loads nothing

  // Start-up also records events for the other formats, so only the interstitial ones are kept
  // before the exact order is compared.
  V iadEvents;
  for (const auto& e : eventNames())
    if (e.find("iAd") != std::string::npos) iadEvents.push_back(e);
  EXPECT_EQ(iadEvents, (V{"Admob_iAd_Request_H_Ecpm", "Admob_iAd_NoInventory_H_Ecpm",
                          "Admob_iAd_Request_M_Ecpm", "Admob_iAd_Loaded_M_Ecpm",
                          "Admob_iAd_ShowCall_M_Ecpm", "Admob_iAd_WillDisplay_M_Ecpm",
                          "Admob_iAd_Displayed_M_Ecpm", "Admob_iAd_Closed_M_Ecpm"}));
}

TEST_F(AdmobFixture, AllThreeTiersFailThenNothingUntilTheNextLoad) {
  sim().setFill("iad-*", false);
  AdmobAdsManager& m = startManager();
  // Each tier is requested only after the one before it has failed, so the chain needs several
  // frames to reach iad-L.
  frames(8);
  EXPECT_EQ(requestedUnits("iad"), (V{"iad-H", "iad-M", "iad-L"}));
  EXPECT_EQ(MediationHandler::iAdStatus, AdLoadingStatus::NoInventory);
  EXPECT_EQ(M::interstitialTier(), 0);
  EXPECT_EQ(lines(":iad:NoInventory_L_Ecpm").size(), 1u);
  m.LoadInterstitial();  // starts again at the high tier
  EXPECT_EQ(requestedUnits("iad"), (V{"iad-H", "iad-M", "iad-L", "iad-H"}));
}

TEST_F(AdmobFixture, TwoLoadsInOneFrameIssueOneRequest) {
  sim().setAdapters({adapter("partner.ExampleClass", true)});  // no interstitial at start-up
  AdmobAdsManager& m = startManager();
  m.LoadInterstitial();
  // No frame has run since the first call, so this one meets a load still in flight rather than a
  // ready ad.
  m.LoadInterstitial();
  EXPECT_EQ(requestedUnits("iad"), V{"iad-H"});
  frames(2);
  m.LoadInterstitial();  // loaded: refused by readiness
  EXPECT_EQ(requestedUnits("iad"), V{"iad-H"});
}

TEST_F(AdmobFixture, LoadGateRefusesWithoutNetworkSwitchOrRemoteConfig) {
  sim().setAdapters({adapter("partner.ExampleClass", true)});
  AdmobAdsManager& m = startManager();
  services->device.setInternetReachability(eng::Reachability::NotReachable);
  m.LoadInterstitial();
  // Each condition is restored before the next is switched off, so every refused call has one
  // cause. Mobile data counts as being online.
  services->device.setInternetReachability(eng::Reachability::CarrierDataNetwork);
  Constantss::adsRemoteConfigStatus = "0";
  m.LoadInterstitial();
  Constantss::adsRemoteConfigStatus = "1";
  PreferenceManager::SetAdsStatus(1);
  m.LoadInterstitial();
  EXPECT_TRUE(requestedUnits("iad").empty());
  PreferenceManager::SetAdsStatus(0);
  m.LoadInterstitial();
  EXPECT_EQ(requestedUnits("iad"), V{"iad-H"});
}

TEST_F(AdmobFixture, OfflineShowWritesTheOfflineLinesAndStillShowsTheLoadedAd) {
  AdmobAdsManager& m = startManager();
  ASSERT_TRUE(m.IsInterstitialAdReady());
  services->device.setInternetReachability(eng::Reachability::NotReachable);
  markConsole();
  m.ShowInterstitial();
  EXPECT_EQ(linesSinceMark("ZQ >> "),
            (V{"ZQ >> Admob:iad:ShowCall:Offline", "ZQ >> Admob_iad_ShowCall_Offline",
               "ZQ >> Admob:iad:WillDisplay"}));
  EXPECT_EQ(openUnit(), "iad-H");
  // The offline lines take the place of the tiered show call, so its analytics event is not sent,
  // although the high ad does open.
  EXPECT_EQ(analytics.count("Admob_iAd_ShowCall_H_Ecpm"), 0u);
}

TEST_F(AdmobFixture, ClosedCodeIsRaisedEvenWhenTheTierMovedOn) {
  AdmobAdsManager& m = startManager();
  m.ShowInterstitial();
  frames(1);
  // These flags are static and say which tier is current. Closing the high ad always sends its
  // event and resets the status, but the console line and the replacement object depend on the
  // high tier still being current.
  M::Interstitial_High = false;  // the tier moved on while the ad was open
  M::Interstitial_Low = true;
  auto shown = m.interstitial;
  sim().close();
  frames(1);
  EXPECT_EQ(analytics.count("Admob_iAd_Closed_H_Ecpm"), 1u);
  EXPECT_TRUE(lines(":iad:Closed_H_Ecpm").empty());
  EXPECT_EQ(m.interstitial, shown);  // not current: not replaced
  EXPECT_EQ(MediationHandler::iAdStatus, AdLoadingStatus::NotLoaded);
}

TEST_F(AdmobFixture, HandlersHandTheirWorkToTheMainThread) {
  sim().setFill("iad-H", false);
  startManager();
  const auto mainThread = std::this_thread::get_id();
  // The next-tier raise ran LoadInterstitial from a failure action: on the main thread, so the
  // request it made is recorded like any other.
  EXPECT_EQ(requestedUnits("iad"), (V{"iad-H", "iad-M"}));
  EXPECT_EQ(std::this_thread::get_id(), mainThread);
  // An empty queue shows that every action the handlers handed over has already run.
  EXPECT_EQ(sdk->eventExecutor().pending(), 0u);
}

// The SDK's own thread (start-up callback and ad handlers), another thread acting like an SDK
// callback thread, and the main thread meet in the manager's next-tier lists and in the event
// executor's queue. Run under the tsan preset in CI.
TEST_F(AdmobFixture, RaceSdkThreadsAndMainThreadInTierListsAndExecutor) {
  // Both high units fail, so the medium lists are raised while the other thread is changing them.
  sim().setFill("iad-H", false);
  sim().setFill("rad-H", false);
  AdmobAdsManager& m = addManager();
  constexpr int kEach = 400;
  std::atomic<int> ran{0};
  std::atomic<bool> go{false};
  std::thread other([&] {
    while (!go) std::this_thread::yield();
    const M::TierList::Subscription s{&m, &M::LoadInterstitial};
    const M::TierList::Subscription r{&m, &M::LoadRewardedVideo};
    // Each pass removes as many entries as it adds, so the lists end as the waterfall leaves them.
    // A raise that falls between the two calls may run the same load more than once.
    for (int i = 0; i < kEach; ++i) {
      M::mediumECPM.subscribe(s);
      M::RewardVideoMediumECPM.subscribe(r);
      sdk->eventExecutor().executeInUpdate([&] { ++ran; });
      M::mediumECPM.unsubscribe(s);
      M::RewardVideoMediumECPM.unsubscribe(r);
    }
  });
  go = true;
  // Runs at least 40 ticks of a sixteenth of kFrame, 2.5 kFrame in all, and goes on until the 400
  // queued actions have run. Short ticks give the threads more points at which to meet.
  for (int i = 0; i < 40 || ran < kEach; ++i) {
    world.tick(kFrame / 16);
    M::lowEcpm.subscribe({&m, &M::LoadInterstitial});
    M::lowEcpm.unsubscribe({&m, &M::LoadInterstitial});
    ASSERT_LT(i, 100000);
  }
  other.join();
  frames(4);
  EXPECT_EQ(ran, kEach);
  // Whatever interleaving, the waterfalls end where they would alone: the guards absorb extra
  // raises of the same load.
  EXPECT_EQ(requestedUnits("iad"), (V{"iad-H", "iad-M"}));
  EXPECT_EQ(requestedUnits("rad"), (V{"rad-H", "rad-M"}));
  EXPECT_EQ(MediationHandler::iAdStatus, AdLoadingStatus::Loaded);
  EXPECT_EQ(MediationHandler::rAdStatus, AdLoadingStatus::Loaded);
  EXPECT_EQ(M::mediumECPM.size(), 1u);
  EXPECT_EQ(M::lowEcpm.size(), 0u);
  // This list ends empty although its high unit failed too, whereas mediumECPM keeps its entry
  // after a failure. The two waterfalls do not clean up in the same way.
  EXPECT_EQ(M::RewardVideoMediumECPM.size(), 0u);
}

TEST_F(AdmobFixture, ADestroyedManagerIsNeitherCalledByListsNorByLateEvents) {
  AdmobAdsManager& m = addManager();
  frames(1);  // loads under way, handlers bound
  // Makes sure there is an entry to remove, otherwise the zero below would prove nothing. An entry
  // left behind would make a later raise call a load on a destroyed manager.
  ASSERT_GT(M::mediumECPM.size(), 0u);
  world.destroy(m.gameObject());
  frames(4);  // the outcomes arrive for a manager that is gone
  EXPECT_EQ(M::mediumECPM.size(), 0u);
  EXPECT_FALSE(M::instance);
  EXPECT_TRUE(lines(":Loaded_H_Ecpm").empty());
}
