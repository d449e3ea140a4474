// The SDK's event executor: any thread hands it a parameterless action, and the main thread runs
// the actions, one after another in the order they were handed over, during the frame's "after
// update" phase (MobileAds installs that on its world). An action queued before the phase begins
// runs in that phase; one queued while the phase runs (by another action, say) waits for the next
// frame.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace mobileads {

class EventExecutor {
 public:
  using Action = std::function<void()>;
  // Called with the text of an exception an action threw; the other actions still run.
  using ErrorSink = std::function<void(const char* what)>;

  // Thread-safe.
  void executeInUpdate(Action action);
  size_t pending() const;

  // Main thread: runs the actions queued so far and returns how many ran.
  size_t runQueued(const ErrorSink& onError);

 private:
  mutable std::mutex mutex_;
  std::vector<Action> queue_;
};

}  // namespace mobileads
