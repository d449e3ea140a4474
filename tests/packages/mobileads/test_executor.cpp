#include <gtest/gtest.h>

#include <atomic>

#include "ads_fixture.h"
#include "engine/core/registry.h"

using namespace mobileads;
using adstest::AdsFixture;

namespace {

// Notes the frame phases around the executor's.
class PhaseProbe : public eng::Component {
 public:
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  void onUpdate() override { log().push_back("update"); }
  void onLateUpdate() override { log().push_back("late"); }
};

}  // namespace

TEST_F(AdsFixture, ActionsRunInTheNextAfterUpdatePhaseOnTheMainThread) {
  auto& probe = PhaseProbe::log();
  probe.clear();
  world.createObject("probe").addComponent<PhaseProbe>();
  world.tick(kFrame);  // starts the probe
  probe.clear();

  const auto mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  sdk->eventExecutor().executeInUpdate([&] {
    ranOn = std::this_thread::get_id();
    probe.push_back("action");
    // Queued while the executor runs: waits for the next frame.
    sdk->eventExecutor().executeInUpdate([&] { probe.push_back("chained"); });
  });
  EXPECT_EQ(sdk->eventExecutor().pending(), 1u);
  EXPECT_TRUE(probe.empty());  // nothing runs outside a frame
  world.tick(kFrame);
  EXPECT_EQ(probe, (std::vector<std::string>{"update", "action", "late"}));
  EXPECT_EQ(ranOn, mainThread);
  world.tick(kFrame);
  EXPECT_EQ(probe,
            (std::vector<std::string>{"update", "action", "late", "update", "chained", "late"}));
}

TEST_F(AdsFixture, AHandlerHandsItsWorkToTheMainThreadInTheSameFrame) {
  auto ad = std::make_shared<InterstitialAd>(*sdk, "u");
  std::vector<std::string> order;
  ad->onAdLoaded += [&](AdObject&, const AdEventArgs&) {
    order.push_back("handler");
    sdk->eventExecutor().executeInUpdate([&] {
      order.push_back(std::this_thread::get_id() == sdk->sdkThreadId() ? "action on sdk thread"
                                                                       : "action on main thread");
    });
  };
  ad->loadAd({});
  frames(1);
  EXPECT_TRUE(order.empty());
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"handler", "action on main thread"}));
}

TEST_F(AdsFixture, AThrowingActionIsReportedAndTheQueueGoesOn) {
  int ran = 0;
  sdk->eventExecutor().executeInUpdate([] { throw std::runtime_error("action broke"); });
  sdk->eventExecutor().executeInUpdate([&] { ++ran; });
  frames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(world.console().lines().back(), "error: ads event executor: action broke");
}

// Threads that stand in for the SDK's callbacks and the main thread's frames meet in the executor
// queue at the same time; every action runs exactly once, on the main thread. Meant for the tsan
// preset as much as for the default one.
TEST_F(AdsFixture, RaceProducersAgainstFrames) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  std::atomic<int> ran{0};
  std::atomic<int> offMain{0};
  std::atomic<bool> go{false};
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i)
        sdk->eventExecutor().executeInUpdate([&] {
          ++ran;
          if (std::this_thread::get_id() != mainThread) ++offMain;
        });
    });
  // Meanwhile the SDK thread delivers loads whose handlers queue actions too.
  std::vector<std::shared_ptr<InterstitialAd>> ads;
  for (int i = 0; i < 50; ++i) {
    auto ad = std::make_shared<InterstitialAd>(*sdk, "u" + std::to_string(i));
    ad->onAdLoaded += [&](AdObject&, const AdEventArgs&) {
      sdk->eventExecutor().executeInUpdate([&] { ++ran; });
    };
    ad->loadAd({});
    ads.push_back(ad);
  }
  go = true;
  int guard = 0;
  while (ran < kThreads * kPerThread + 50 && guard++ < 100000) world.tick(kFrame);
  for (auto& p : producers) p.join();
  world.tick(kFrame);
  EXPECT_EQ(ran, kThreads * kPerThread + 50);
  EXPECT_EQ(offMain, 0);
  EXPECT_EQ(sdk->eventExecutor().pending(), 0u);
}
