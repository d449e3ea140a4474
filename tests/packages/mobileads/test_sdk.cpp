/*
 * Covers the SDK's asynchronous side: loads, initialization, event handlers and object lifetime. A
 * request gets its outcome and due time from the network configuration when it is made; once
 * simulated time reaches that point, a world frame hands the callback to the SDK thread while the
 * main thread waits. That wait is what lets handlers write to the test's locals without locks.
 * Nothing is delivered between frames, so a test first calls loadAd() or initialize(), then
 * advances frames, then checks.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"

using namespace mobileads;
using adstest::AdsFixture;

namespace {

// Gives the tests three kinds of unit: "high*" never fills, "slow*" fills after 1.0 s, and the
// others fill after the default 0.5 s.
class Loads : public AdsFixture {
 protected:
  NetworkConfig config() override {
    NetworkConfig c;
    c.latency = 0.5;
    // The catch-all has to come first, since the last matching rule wins; added after the others
    // it would make "high*" fill too.
    c.setFill("*", true);
    c.setFill("high*", false);
    // setFill() puts the rule it touches last, so back() is the "high*" rule here and the "slow*"
    // rule further down.
    c.rules.back().details = "Code: 3, Message: high is empty";
    c.setFill("slow*", true);
    c.rules.back().latency = 1.0;
    return c;
  }
};

}  // namespace

TEST_F(Loads, FillAndNoFillArriveAfterTheirLatencyWithDetails) {
  auto filled = std::make_shared<InterstitialAd>(*sdk, "med/1");
  auto empty = std::make_shared<InterstitialAd>(*sdk, "high/1");
  auto slow = std::make_shared<InterstitialAd>(*sdk, "slow/1");
  std::string details;
  filled->onAdLoaded += recorder("med loaded");
  filled->onAdFailedToLoad += recorder("med failed");
  empty->onAdLoaded += recorder("high loaded");
  empty->onAdFailedToLoad += [&](AdObject& sender, const AdFailedToLoadEventArgs& e) {
    // The handler gets the very object that made the request, not a copy, so one handler can serve
    // several ads.
    EXPECT_EQ(&sender, empty.get());
    details = e.loadAdError.toString();
    note("high failed");
  };
  slow->onAdLoaded += recorder("slow loaded");

  filled->loadAd({});
  empty->loadAd({});
  slow->loadAd({});
  frames(1);  // t = 0.25
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(filled->isLoaded());
  frames(1);  // t = 0.5: both 0.5 s requests are due, in the order they were made
  EXPECT_EQ(log, (std::vector<std::string>{"med loaded@2", "high failed@2"}));
  EXPECT_TRUE(filled->isLoaded());
  EXPECT_FALSE(empty->isLoaded());
  EXPECT_EQ(details, "Code: 3, Message: high is empty");
  // The slow request is due at 1.0 s, which is four frames of 0.25 s.
  frames(2);
  EXPECT_EQ(log.back(), "slow loaded@4");
  EXPECT_TRUE(offThread.empty());

  // Requests are recorded in the order of the loadAd() calls, whether they fill or not, so index 1
  // is the "high/1" request.
  auto requests = sim().requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].adUnitId, "high/1");
  EXPECT_EQ(requests[1].format, AdFormat::Interstitial);
}

TEST_F(Loads, NetworkChangesApplyToLaterRequests) {
  auto ad = std::make_shared<InterstitialAd>(*sdk, "high/2");
  ad->onAdLoaded += recorder("loaded");
  ad->onAdFailedToLoad += recorder("failed");
  ad->loadAd({});
  // Both changes come after the request, which keeps its no-fill and its 0.5 s and so fails in
  // frame 2. The second load sees the new settings: 0.25 s is one frame, hence frame 3.
  sim().setFill("high*", true);
  sim().setLatency(0.25);
  frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"failed@2"}));  // decided when it was requested
  ad->loadAd({});
  frames(1);
  EXPECT_EQ(log.back(), "loaded@3");
  EXPECT_THROW(sim().setLatency(-1), NetworkConfigError);
}

// The fixture's "*" rule matches an empty id and would fill it, so the failure must come from a
// check of the id itself. Code 1 sets it apart from no fill, which is code 3.
TEST_F(Loads, AnEmptyAdUnitIdIsAnInvalidRequest) {
  auto ad = std::make_shared<RewardedAd>(*sdk, "");
  std::string details;
  int code = -1;
  ad->onAdFailedToLoad += [&](AdObject&, const AdFailedToLoadEventArgs& e) {
    details = e.loadAdError.toString();
    code = e.loadAdError.code;
  };
  ad->loadAd({});
  frames(2);
  EXPECT_EQ(code, 1);
  EXPECT_NE(details.find("ad unit id is empty"), std::string::npos);
}

TEST_F(AdsFixture, AHandlerBoundTwiceRunsTwiceAndRemovedOnesDoNot) {
  auto ad = std::make_shared<InterstitialAd>(*sdk, "u");
  auto h = recorder("loaded");
  ad->onAdLoaded += h;
  ad->onAdLoaded += h;
  // add() returns a handle that identifies this one binding. Removing it works once; the second
  // attempt returns false and leaves the other handlers bound.
  auto third = ad->onAdLoaded.add(recorder("third"));
  EXPECT_EQ(ad->onAdLoaded.size(), 3u);
  EXPECT_TRUE(ad->onAdLoaded.remove(third));
  EXPECT_FALSE(ad->onAdLoaded.remove(third));
  ad->loadAd({});
  frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"loaded@2", "loaded@2"}));
}

TEST_F(AdsFixture, HandlersRunOnTheSdkThreadWhileTheMainThreadWaits) {
  auto ad = std::make_shared<InterstitialAd>(*sdk, "u");
  std::thread::id seen;
  ad->onAdLoaded += [&](AdObject&, const AdEventArgs&) {
    seen = std::this_thread::get_id();
    // Engine state is safe to touch here: the main thread is parked in the delivery.
    world.console().log("loaded (sdk thread)");
  };
  ad->loadAd({});
  frames(2);
  // A default-constructed id belongs to no thread, so this check shows that the handler ran at
  // all.
  EXPECT_NE(seen, std::thread::id());
  EXPECT_NE(seen, std::this_thread::get_id());
  EXPECT_EQ(seen, sdk->sdkThreadId());
  EXPECT_EQ(world.console().lines().back(), "loaded (sdk thread)");
}

// The frame in which each callback is handled depends only on the simulated clock: the same
// script at 60 frames a second gives the same frames every run.
TEST(MobileAdsTiming, CallbacksDueAtAGivenTimeAreHandledInTheSameFrameEveryRun) {
  // Each run builds its own world, SDK and ads, so no clock or queue carries over and the logs can
  // be compared entry by entry.
  auto run = [] {
    eng::World world;
    NetworkConfig cfg;
    cfg.initLatency = 0.1;
    cfg.setFill("a*", true);
    cfg.setFill("b*", false);
    // back() is the "b*" rule, so only b takes 0.35 s; a uses the general 0.2 s set below.
    cfg.rules.back().latency = 0.35;
    cfg.latency = 0.2;
    // Declared after the world and before the ads, so the ads' local pointers are released first,
    // then the SDK, then the world it refers to.
    MobileAds sdk(world, cfg);
    std::vector<std::string> log;
    auto at = [&](std::string what) {
      log.push_back(what + "@" + std::to_string(world.time().frameCount()));
    };
    auto a = std::make_shared<InterstitialAd>(sdk, "a");
    auto b = std::make_shared<RewardedAd>(sdk, "b");
    a->onAdLoaded += [&](AdObject&, const AdEventArgs&) {
      at("a loaded");
      sdk.eventExecutor().executeInUpdate([&] { at("a action"); });
    };
    b->onAdFailedToLoad += [&](AdObject&, const AdFailedToLoadEventArgs&) { at("b failed"); };
    sdk.initialize([&](const InitializationStatus&) {
      at("init");
      a->loadAd({});  // from the SDK thread, inside the init callback
      b->loadAd({});
    });
    // Sixty frames make one simulated second, well past the last callback at 0.45 s.
    for (int i = 0; i < 60; ++i) world.tick(1.0 / 60);
    return log;
  };
  const auto first = run();
  // init at 0.1 s (frame 6); loads from there: a at 0.1 + 0.2 = 0.3 s (frame 18), b at 0.45 s
  // (frame 27); the action runs in the frame of its handler.
  EXPECT_EQ(first,
            (std::vector<std::string>{"init@6", "a loaded@18", "a action@18", "b failed@27"}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(run(), first);
}

TEST_F(AdsFixture, InitializationReportsTheAdaptersInOrderOnTheSdkThread) {
  // The names are deliberately not in alphabetical order, so a status map that sorted its keys
  // would fail the check on the order.
  sim().setAdapters({parseAdapter("partner.ExampleClass=notready:Timeout"),
                     parseAdapter("mobileads.MobileAds=ready")});
  std::vector<std::string> seen;
  bool onSdkThread = false;
  sdk->initialize([&](const InitializationStatus& status) {
    onSdkThread = std::this_thread::get_id() == sdk->sdkThreadId();
    for (const auto& [name, st] : status.getAdapterStatusMap())
      seen.push_back(name +
                     (st.initializationState == AdapterState::Ready ? " ready" : " not ready ") +
                     (st.initializationState == AdapterState::Ready ? "" : st.description));
  });
  // initialize() returns before anything is ready; the state changes when a frame delivers the
  // callback.
  EXPECT_FALSE(sdk->isInitialized());
  frames(1);
  EXPECT_TRUE(sdk->isInitialized());
  EXPECT_TRUE(onSdkThread);
  EXPECT_EQ(seen, (std::vector<std::string>{"partner.ExampleClass not ready Timeout",
                                            "mobileads.MobileAds ready"}));
  // A later initialize is answered too, in the next delivery.
  int again = 0;
  sdk->initialize([&](const InitializationStatus&) { ++again; });
  frames(1);
  EXPECT_EQ(again, 1);
}

TEST_F(AdsFixture, AThrowingHandlerIsReportedAndTheOthersStillRun) {
  auto ad = std::make_shared<InterstitialAd>(*sdk, "u");
  // Bound first, so its exception is raised before the recorder's turn. It has to be caught for
  // each handler separately, or "second" would never be logged.
  ad->onAdLoaded +=
      [](AdObject&, const AdEventArgs&) { throw std::runtime_error("handler broke"); };
  ad->onAdLoaded += recorder("second");
  ad->loadAd({});
  frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"second@2"}));
  EXPECT_EQ(world.console().lines().back(), "error: ads SDK handler: handler broke");
}

TEST_F(AdsFixture, ADestroyedObjectGetsNoFurtherEvents) {
  auto ad = std::make_shared<InterstitialAd>(*sdk, "u");
  ad->onAdLoaded += recorder("loaded");
  ad->loadAd({});
  // Destroying the ad drops the load already under way, so no callback stays pending. The load
  // after it isn't even recorded, which leaves the request count at 1.
  ad->destroy();
  ad->loadAd({});  // ignored
  frames(4);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(sim().requests().size(), 1u);
  EXPECT_EQ(sim().pendingCallbacks(), 0u);
}

TEST_F(AdsFixture, AnObjectTheGameDroppedStillDeliversItsOutcome) {
  bool loaded = false;
  {
    // The test's only pointer to the ad ends with this block, before any frame has run, so
    // delivery can't depend on the caller keeping the ad. The flag lives outside the block because
    // the handler writes to it later.
    auto ad = std::make_shared<InterstitialAd>(*sdk, "u");
    ad->onAdLoaded += [&](AdObject&, const AdEventArgs&) { loaded = true; };
    ad->loadAd({});
  }
  frames(2);
  EXPECT_TRUE(loaded);
}
