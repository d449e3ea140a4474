#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/world.h"
#include "game/ads/NextTierList.h"
#include "packages/mobileads/mobile_ads.h"

namespace {

struct Loader {
  std::vector<std::string> calls;
  std::atomic<int> count{0};
  void LoadA() {
    calls.push_back("A");
    ++count;
  }
  void LoadB() {
    calls.push_back("B");
    ++count;
  }
  void Counted() { ++count; }
};

using List = NextTierList<Loader>;

}  // namespace

TEST(NextTierList, SubscribeAppendsUnsubscribeTakesTheLastEqualOne) {
  Loader x, y;
  List list;
  EXPECT_FALSE(list.raise());  // empty: nothing is called
  list.subscribe({&x, &Loader::LoadA});
  list.subscribe({&x, &Loader::LoadB});
  list.subscribe({&x, &Loader::LoadA});  // equal ones are kept
  list.subscribe({&y, &Loader::LoadA});
  EXPECT_EQ(list.size(), 4u);
  EXPECT_TRUE(list.raise());
  EXPECT_EQ(x.calls, (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_EQ(y.calls, (std::vector<std::string>{"A"}));

  list.unsubscribe({&x, &Loader::LoadA});  // the later of the two
  auto now = list.subscriptions();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0], (List::Subscription{&x, &Loader::LoadA}));
  EXPECT_EQ(now[1], (List::Subscription{&x, &Loader::LoadB}));
  EXPECT_EQ(now[2], (List::Subscription{&y, &Loader::LoadA}));
  list.unsubscribe({&y, &Loader::LoadB});  // none equal: unchanged
  EXPECT_EQ(list.size(), 3u);
}

TEST(NextTierList, ARaiseCallsTheListAsItWasWhenItBegan) {
  // A subscribed load that subscribes again while the list is being raised.
  struct Runner {
    NextTierList<Runner>* list;
    int runs = 0;
    void Load() {
      ++runs;
      list->subscribe({this, &Runner::Load});
    }
  };
  NextTierList<Runner> list;
  Runner r{&list};
  list.subscribe({&r, &Runner::Load});
  list.subscribe({&r, &Runner::Load});
  list.raise();
  EXPECT_EQ(r.runs, 2);        // not the two it added while running
  EXPECT_EQ(list.size(), 4u);  // but they are there for the next raise
}

// The SDK's thread (in the start-up callback), another SDK callback thread and the main thread
// meet in a next-tier list and the executor queue at once. Meant for the tsan preset.
TEST(NextTierList, RaceStartUpCallbackCallbackThreadAndMainThread) {
  eng::World world;
  mobileads::NetworkConfig cfg;
  cfg.initLatency = 0.05;
  mobileads::MobileAds sdk(world, cfg);
  Loader loader;
  List list;
  constexpr int kEach = 500;
  std::atomic<bool> initDone{false};
  std::atomic<int> actions{0};

  sdk.initialize([&](const mobileads::InitializationStatus&) {
    for (int i = 0; i < kEach; ++i) {
      list.subscribe({&loader, &Loader::Counted});
      sdk.eventExecutor().executeInUpdate([&] { ++actions; });
    }
    initDone = true;
  });
  std::thread callbacks([&] {
    for (int i = 0; i < kEach; ++i) {
      list.subscribe({&loader, &Loader::Counted});
      list.unsubscribe({&loader, &Loader::Counted});
      list.subscribe({&loader, &Loader::Counted});
      sdk.eventExecutor().executeInUpdate([&] { ++actions; });
    }
  });
  int frames = 0;
  while ((!initDone || actions < 2 * kEach) && frames < 100000) {
    world.tick(1.0 / 60);
    list.subscribe({&loader, &Loader::Counted});
    list.unsubscribe({&loader, &Loader::Counted});
    list.raise();
    ++frames;
  }
  callbacks.join();
  world.tick(1.0 / 60);
  EXPECT_EQ(actions, 2 * kEach);
  // Each thread's subscribes minus its unsubscribes: kEach from start-up, kEach from the other
  // thread, none from the main thread. No change was lost.
  EXPECT_EQ(list.size(), 2u * kEach);
}
