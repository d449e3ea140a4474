/*
 * Queues the events the ads owe in a map ordered by due time and, once per frame, has the SDK
 * thread run those due while the main thread waits. Requests such as load(), show() or close()
 * change the state under mutex_ at once and only schedule the handler calls, so handlers run
 * without the lock and may call back in. At most one full-screen ad or clicked banner is open at a
 * time, and open_ keeps it alive. Nothing is delivered before startThread() or after stopThread(),
 * though items can still be queued.
 */
#include "packages/mobileads/sdk_core.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/world.h"
#include "packages/mobileads/banner_view.h"

namespace mobileads::detail {

namespace {
// Items due within this much of the frame's time are due in that frame (sums of frame lengths
// carry rounding).
constexpr double kTimeSlack = 1e-9;
// What one simulated impression earns.
const AdValue kImpressionValue{1000, "USD"};
}  // namespace

Core::Core(eng::World& world, NetworkConfig config) : world_(&world), config_(std::move(config)) {}

Core::~Core() {
  stopThread();
}

void Core::startThread() {
  std::lock_guard lock(mutex_);
#ifdef __EMSCRIPTEN__
  started_ = true;
  stop_ = false;
  return;
#endif
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { threadMain(); });
  // Set while the lock is held: the new thread cannot pass the first lock in threadMain() until
  // then, so onSdkThread() already knows its id when the first batch runs.
  sdkThreadId_ = thread_.get_id();
}

void Core::stopThread() {
#ifdef __EMSCRIPTEN__
  std::lock_guard lock(mutex_);
  started_ = false;
  return;
#endif
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    stop_ = true;
  }
  // The lock must be free before join(), since the thread needs it to wake and leave its loop;
  // pending_ keeps the undelivered items.
  workReady_.notify_all();
  thread_.join();
}

void Core::threadMain() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workReady_.wait(lock, [&] { return batchReady_ || stop_; });
    // A batch handed over before the stop is still run, because pump() waits for batchReady_ to
    // clear; the next pass then returns.
    if (!batchReady_) return;  // stopping
    std::vector<Item> batch = std::move(batch_);
    batch_.clear();
    lock.unlock();
    std::vector<std::string> errors = runBatch(batch);
    lock.lock();
    errors_ = std::move(errors);
    batchReady_ = false;
    workDone_.notify_all();
  }
}

std::vector<std::string> Core::runBatch(std::vector<Item>& batch) {
  std::vector<std::string> errors;
  for (auto& item : batch) {
    // Tested right before each item, so a handler that destroys an ad also cancels that ad's later
    // items in the same batch.
    if (item.owner && item.owner->isDestroyed()) continue;
    try {
      item.deliver();
    } catch (const std::exception& e) {
      errors.emplace_back(e.what());
    } catch (...) {
      errors.emplace_back("unknown exception");
    }
  }
  // Owners may be freed here, and a banner's destructor takes the lock.
  batch.clear();
  return errors;
}

double Core::nowLocked() const {
  // Handlers count delays from the batch's time, not from a fresh clock reading: a load made in a
  // batch at 2.0 with latency 0.5 is due at 2.5. An item made with delay 0 still waits for the
  // next pump(), as this batch is already taken.
  if (onSdkThread()) return batchTime_;
  return world_->time().realtimeSinceStartup();
}

double Core::now() const {
  std::lock_guard lock(mutex_);
  return nowLocked();
}

void Core::scheduleLocked(double delay, std::shared_ptr<AdObject> owner,
                          std::function<void()> deliver) {
  // A NaN key would break the map's ordering, so NaN, infinite and negative delays become 0.
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  // seq_ keeps items with equal times in the order they were made and makes every key unique.
  pending_.emplace(std::make_pair(nowLocked() + delay, seq_++),
                   Item{std::move(owner), std::move(deliver)});
}

void Core::schedule(double delay, std::shared_ptr<AdObject> owner, std::function<void()> deliver) {
  std::lock_guard lock(mutex_);
  scheduleLocked(delay, std::move(owner), std::move(deliver));
}

size_t Core::pendingItems() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void Core::pump() {
  std::vector<std::string> errors;
  {
    std::unique_lock lock(mutex_);
#ifdef __EMSCRIPTEN__
    if (!started_) return;
#else
    if (!thread_.joinable() || stop_) return;
#endif
    const double t = world_->time().realtimeSinceStartup();
    std::vector<Item> due;
    // An item due at 0.3 is taken when the summed frame times give 0.2999999999.
    while (!pending_.empty() && pending_.begin()->first.first <= t + kTimeSlack) {
      due.push_back(std::move(pending_.begin()->second));
      pending_.erase(pending_.begin());
    }
    if (due.empty()) return;
    batchTime_ = t;
#ifdef __EMSCRIPTEN__
    runningInline_ = true;
    lock.unlock();
    errors = runBatch(due);
    lock.lock();
    runningInline_ = false;
#else
    batch_ = std::move(due);
    batchReady_ = true;
    workReady_.notify_one();
    workDone_.wait(lock, [&] { return !batchReady_; });
    errors = std::move(errors_);
    errors_.clear();
#endif
  }
  for (const auto& e : errors) world_->console().error("ads SDK handler: " + e);
}

void Core::afterUpdate() {
  pump();
  executor.runQueued([this](const char* what) {
    world_->console().error(std::string("ads event executor: ") + what);
  });
}

// ---- SDK operations ----

void Core::initialize(std::function<void(const InitializationStatus&)> onComplete) {
  std::lock_guard lock(mutex_);
  if (initialized_) {
    // A late caller gets the status stored at completion, whatever the config says now, and
    // through the queue rather than inside this call.
    InitializationStatus status = initStatus_;
    scheduleLocked(0, nullptr, [onComplete = std::move(onComplete), status] {
      if (onComplete) onComplete(status);
    });
    return;
  }
  initWaiting_.push_back(std::move(onComplete));
  if (initStarted_) return;
  initStarted_ = true;
  scheduleLocked(config_.initLatency, nullptr, [this] {
    std::vector<std::function<void(const InitializationStatus&)>> waiting;
    InitializationStatus status;
    {
      std::lock_guard inner(mutex_);
      initialized_ = true;
      initStatus_ = InitializationStatus(config_.adapters);
      status = initStatus_;
      waiting.swap(initWaiting_);
    }
    // Each waiting callback runs even if an earlier one throws; the first exception then goes on
    // to runBatch(), which records it, and later ones are dropped.
    std::exception_ptr first;
    for (auto& cb : waiting) {
      try {
        if (cb) cb(status);
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    if (first) std::rethrow_exception(first);
  });
}

bool Core::initialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void Core::load(const std::shared_ptr<AdObject>& ad) {
  std::lock_guard lock(mutex_);
  if (ad->isDestroyed()) return;
  // The outcome is settled now, so a config change before delivery affects only later requests.
  NetworkConfig::Outcome outcome = config_.outcomeFor(ad->adUnitId());
  LoadAdError error;
  if (ad->adUnitId().empty()) {
    outcome.fill = false;
    error.code = 1;
    error.message = "Code: 1, Message: Invalid request: the ad unit id is empty.";
  } else {
    error.code = 3;
    error.message = outcome.details;
  }
  ad->loaded_ = false;
  if (ad->format() == AdFormat::Banner) static_cast<BannerView&>(*ad).impressionPaid_ = false;
  requests_.push_back(AdRequestRecord{nowLocked(), ad->format(), ad->adUnitId()});
  const bool fill = outcome.fill;
  scheduleLocked(outcome.latency, ad, [ad, fill, error] {
    if (fill) {
      ad->loaded_ = true;
      ad->deliverLoaded();
    } else {
      ad->loaded_ = false;
      ad->deliverFailedToLoad(error);
    }
  });
}

void Core::show(const std::shared_ptr<AdObject>& ad, std::function<void(const Reward&)> onReward) {
  std::lock_guard lock(mutex_);
  if (ad->isDestroyed()) return;
  if (open_ || !ad->loaded_) {
    AdError error{0, open_ ? "Code: 0, Message: Another ad is already showing."
                           : "Code: 0, Message: The ad is not ready to be shown."};
    scheduleLocked(0, ad, [ad, error] { ad->deliverFailedToShow(error); });
    return;
  }
  ad->loaded_ = false;  // an ad shows once
  open_ = ad;
  openRewarded_ =
      ad->format() == AdFormat::Rewarded || ad->format() == AdFormat::RewardedInterstitial;
  openOnReward_ = std::move(onReward);
  scheduleLocked(0, ad, [ad] {
    ad->deliverOpened();
    ad->deliverPaid(kImpressionValue);
  });
}

// Sends no closed event; items already queued for the ad stay in pending_, and runBatch() skips
// them if the ad counts as destroyed by then.
void Core::forget(AdObject& ad) {
  std::shared_ptr<AdObject> drop;  // freed after the lock is released
  std::function<void(const Reward&)> dropReward;
  std::lock_guard lock(mutex_);
  if (open_.get() == &ad) {
    drop = std::move(open_);
    dropReward = std::move(openOnReward_);
    open_.reset();
    openRewarded_ = false;
  }
}

void Core::addBanner(BannerView* view) {
  std::lock_guard lock(mutex_);
  banners_.push_back(view);
}

// banners_ holds plain pointers that visibleBanners() follows, so a view must be removed before it
// is freed.
void Core::removeBanner(BannerView* view) {
  std::lock_guard lock(mutex_);
  std::erase(banners_, view);
}

void Core::bannerBecameVisible(const std::shared_ptr<BannerView>& view) {
  // exchange() lets one call per load win, so hiding and showing a banner again pays once; load()
  // clears the flag.
  if (!view->isLoaded() || view->impressionPaid_.exchange(true)) return;
  schedule(0, view, [view] { view->deliverPaid(kImpressionValue); });
}

namespace {
void resolve(const NetworkConfig& cfg, const AdSize& size, int& w, int& h) {
  switch (size.type) {
    case AdSize::Type::Standard:
      w = size.width;
      h = size.height;
      return;
    case AdSize::Type::Smart:
      w = cfg.screenWidth;
      h = cfg.screenHeight <= 400 ? 32 : cfg.screenHeight <= 720 ? 50 : 90;
      return;
    case AdSize::Type::AnchoredAdaptive: {
      w = size.width == AdSize::kFullWidth || size.width <= 0
              ? cfg.screenWidth
              : std::min(size.width, cfg.screenWidth);
      // Roughly a sixth of the width, between 50 and 90, and no taller than 15% of the screen
      // (but never below 50).
      int cap = std::max(50, std::min(90, static_cast<int>(cfg.screenHeight * 0.15)));
      // The cap is at least 50, which keeps clamp's bounds in order. On the default 1280 by 720
      // screen it is 90: full width gives 200, cut to 90, and a width of 320 gives 50.
      h = std::clamp(static_cast<int>(std::lround(w / 6.4)), 50, cap);
      return;
    }
  }
}
}  // namespace

void Core::resolveSize(const AdSize& size, int& width, int& height) const {
  std::lock_guard lock(mutex_);
  resolve(config_, size, width, height);
}

// ---- the simulation ----

NetworkConfig Core::config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

void Core::setConfig(NetworkConfig config) {
  std::lock_guard lock(mutex_);
  config_ = std::move(config);
}

std::vector<AdRequestRecord> Core::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void Core::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

std::optional<OpenAd> Core::openAd() const {
  std::lock_guard lock(mutex_);
  if (!open_) return std::nullopt;
  return OpenAd{open_->format(), open_->adUnitId()};
}

std::vector<BannerState> Core::visibleBanners() const {
  std::lock_guard lock(mutex_);
  std::vector<BannerState> out;
  for (BannerView* b : banners_) {
    if (!b->isVisible() || b->isDestroyed()) continue;
    BannerState s{b->adUnitId(), b->adSize(), b->position(), b->isLoaded(), 0, 0};
    resolve(config_, s.size, s.widthPixels, s.heightPixels);
    out.push_back(std::move(s));
  }
  return out;
}

bool Core::close() {
  std::function<void(const Reward&)> drop;  // may own game state: freed after the lock
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  // The slot is free at once, so another ad can be shown before the closed event is delivered.
  std::shared_ptr<AdObject> ad = std::move(open_);
  open_.reset();
  openRewarded_ = false;
  drop = std::move(openOnReward_);
  openOnReward_ = {};
  scheduleLocked(0, ad, [ad] { ad->deliverClosed(); });
  return true;
}

bool Core::reward() {
  std::lock_guard lock(mutex_);
  if (!open_ || !openRewarded_) return false;
  // Cleared so that a second call during this showing returns false; the ad itself stays open.
  openRewarded_ = false;
  std::shared_ptr<AdObject> ad = open_;
  Reward r = config_.reward;
  // Copied into the item, so a close() right after still lets the queued reward reach the
  // callback.
  auto onReward = openOnReward_;
  scheduleLocked(0, ad, [ad, r, onReward] {
    ad->deliverReward(r);
    if (onReward) onReward(r);
  });
  return true;
}

bool Core::failShow() {
  std::function<void(const Reward&)> drop;  // may own game state: freed after the lock
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  std::shared_ptr<AdObject> ad = std::move(open_);
  open_.reset();
  openRewarded_ = false;
  drop = std::move(openOnReward_);
  openOnReward_ = {};
  AdError error{0, "Code: 0, Message: The ad failed to show."};
  scheduleLocked(0, ad, [ad, error] { ad->deliverFailedToShow(error); });
  return true;
}

bool Core::clickBanner(const std::shared_ptr<BannerView>& view) {
  std::lock_guard lock(mutex_);
  if (open_ || !view || view->isDestroyed() || !view->isVisible() || !view->isLoaded())
    return false;
  // A landing page takes the same slot as a full-screen ad: while it is open, show() is refused
  // and reward() returns false.
  open_ = view;
  openRewarded_ = false;
  scheduleLocked(0, view, [view] { view->deliverOpened(); });
  return true;
}

}  // namespace mobileads::detail
