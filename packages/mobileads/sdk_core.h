// The inside of the SDK stand-in, shared by MobileAds, Simulation and the ad objects. Not for the
// game's use.
//
// Delivery. Every event the SDK owes is an item due at a time of the world's real-time clock. In
// each frame's "after update" phase the main thread takes the items now due (in the order they
// fall due, then the order they were made), hands them to the SDK thread and waits until that
// thread has run them; then the event executor runs its queue. So handlers really run on the SDK
// thread, while a callback due at a given simulated time is always handled in the same frame,
// and the main thread is parked while handlers run (they may use engine state without locks).
// Items made while a batch runs are due in a later frame at the earliest.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "packages/mobileads/ad_object.h"
#include "packages/mobileads/event_executor.h"
#include "packages/mobileads/network_config.h"

namespace eng {
class World;
}

namespace mobileads {

class BannerView;

// One load request as the network saw it.
struct AdRequestRecord {
  double time = 0;
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
};

// The full-screen ad (or banner landing page) that is open.
struct OpenAd {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
};

// A banner view that is on screen.
struct BannerState {
  std::string adUnitId;
  AdSize size;
  AdPosition position = AdPosition::Top;
  bool loaded = false;
  int widthPixels = 0;
  int heightPixels = 0;
};

namespace detail {

class Core {
 public:
  Core(eng::World& world, NetworkConfig config);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  void startThread();
  void stopThread();
  std::thread::id sdkThreadId() const { return sdkThreadId_; }
#ifdef __EMSCRIPTEN__
  // The page has no threads: the due batch runs inline on the main thread, in the same order
  // (the main thread waits anyway while the SDK thread runs it), and "on the SDK thread" means
  // "inside that batch".
  bool onSdkThread() const { return runningInline_; }
#else
  bool onSdkThread() const { return std::this_thread::get_id() == sdkThreadId_; }
#endif
  // Real seconds of the world's clock (on the SDK thread: the time of the running batch).
  double now() const;

  // Schedules `deliver` for the SDK thread `delay` seconds from now. It is skipped when `owner`
  // has been destroyed by then; `owner` stays alive until it has run.
  void schedule(double delay, std::shared_ptr<AdObject> owner, std::function<void()> deliver);
  // Main thread: runs the due items on the SDK thread and waits for them; then the executor.
  void afterUpdate();
  void pump();
  size_t pendingItems() const;

  EventExecutor executor;

  // ---- SDK operations ----
  void initialize(std::function<void(const InitializationStatus&)> onComplete);
  bool initialized() const;
  void load(const std::shared_ptr<AdObject>& ad);
  // Full-screen show; a failure to show is reported through the object's event.
  void show(const std::shared_ptr<AdObject>& ad, std::function<void(const Reward&)> onReward = {});
  void forget(AdObject& ad);  // the object is destroyed: it is no longer open
  void addBanner(BannerView* view);
  void removeBanner(BannerView* view);
  void bannerBecameVisible(const std::shared_ptr<BannerView>& view);
  void resolveSize(const AdSize& size, int& width, int& height) const;

  // ---- the simulation ----
  NetworkConfig config() const;
  void setConfig(NetworkConfig config);
  template <class F>
  void editConfig(F&& edit) {
    std::lock_guard lock(mutex_);
    edit(config_);
  }
  std::vector<AdRequestRecord> requests() const;
  void clearRequests();
  std::optional<OpenAd> openAd() const;
  std::vector<BannerState> visibleBanners() const;
  bool close();
  bool reward();
  bool failShow();
  bool clickBanner(const std::shared_ptr<BannerView>& view);

 private:
  struct Item {
    std::shared_ptr<AdObject> owner;
    std::function<void()> deliver;
  };
  void threadMain();
  // Runs the items (without the lock); returns the handlers' error messages.
  std::vector<std::string> runBatch(std::vector<Item>& batch);
  void scheduleLocked(double delay, std::shared_ptr<AdObject> owner, std::function<void()> deliver);
  double nowLocked() const;

  eng::World* world_;
  mutable std::mutex mutex_;
  NetworkConfig config_;
  std::map<std::pair<double, std::uint64_t>, Item> pending_;
  std::uint64_t seq_ = 0;
  std::vector<AdRequestRecord> requests_;

  // The open ad and what it may still do.
  std::shared_ptr<AdObject> open_;
  bool openRewarded_ = false;
  std::function<void(const Reward&)> openOnReward_;

  std::vector<BannerView*> banners_;

  bool initStarted_ = false;
  bool initialized_ = false;
  InitializationStatus initStatus_;
  std::vector<std::function<void(const InitializationStatus&)>> initWaiting_;

  // The hand-over to the SDK thread.
  std::thread thread_;
  std::thread::id sdkThreadId_;
  std::condition_variable workReady_;
  std::condition_variable workDone_;
  std::vector<Item> batch_;
  bool batchReady_ = false;
  bool stop_ = false;
  double batchTime_ = 0;
#ifdef __EMSCRIPTEN__
  bool started_ = false;
  bool runningInline_ = false;
#endif
  std::vector<std::string> errors_;
};

}  // namespace detail
}  // namespace mobileads
