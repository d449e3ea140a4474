/*
 * Collects actions from many threads and runs them in batches, passing the text of each exception
 * to the sink so that the rest still run.
 */
#include "packages/mobileads/event_executor.h"

#include <exception>

namespace mobileads {

void EventExecutor::executeInUpdate(Action action) {
  if (!action) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(action));
}

size_t EventExecutor::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

size_t EventExecutor::runQueued(const ErrorSink& onError) {
  std::vector<Action> batch;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties the queue under the lock and runs the batch outside it, so an action may
    // queue another without deadlock.
    batch.swap(queue_);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      if (onError) onError(e.what());
    } catch (...) {
      if (onError) onError("unknown exception");
    }
  }
  return batch.size();
}

}  // namespace mobileads
