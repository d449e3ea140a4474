// Multicast events of ad objects. Handlers run on the SDK's own thread, in the order they were
// added; a handler added twice runs twice. Adding and removing may happen on any thread.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "packages/mobileads/ad_types.h"

namespace mobileads {

class AdObject;

// Event details. Events without details carry AdEventArgs.
struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
  LoadAdError loadAdError;
};
struct AdErrorEventArgs {
  AdError adError;
};
struct AdValueEventArgs {
  AdValue adValue;
};

template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(AdObject& sender, const Args& args)>;

  // Adds a handler; returns an id for remove().
  std::uint64_t add(Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(next_, std::move(handler));
    return next_++;
  }
  AdEvent& operator+=(Handler handler) {
    add(std::move(handler));
    return *this;
  }
  // Removes the handler added under `id`; false when there is none.
  bool remove(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == id) {
        handlers_.erase(it);
        return true;
      }
    return false;
  }
  size_t size() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }

  // Runs every handler bound now (the SDK calls it). A throwing handler does not stop the
  // others; the first exception is passed on once all have run.
  void raise(AdObject& sender, const Args& args) const {
    std::vector<std::pair<std::uint64_t, Handler>> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = handlers_;
    }
    std::exception_ptr first;
    for (auto& [id, h] : snapshot) {
      try {
        h(sender, args);
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    if (first) std::rethrow_exception(first);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::uint64_t, Handler>> handlers_;
  std::uint64_t next_ = 1;
};

}  // namespace mobileads
