// Timed sequences: operations that run in steps separated by waits, written as C++20 coroutines.
//
//   eng::Sequence Fade::run() {
//     co_await eng::waitSeconds(2);      // game time: stretched by the time scale, stops at 0
//     co_await eng::waitRealSeconds(1);  // real time: ignores the time scale
//     co_await eng::nextFrame();
//   }
//   ...
//   startSequence(run());
//
// A sequence belongs to the component that started it. It runs synchronously up to its first wait
// when started; later steps run in the frame's sequence phase, never in the frame in which the
// sequence last suspended. It stops (its frame is destroyed, nothing after the wait runs) when its
// owner's object stops being active in the hierarchy, when the owner is destroyed, or when the
// owner stops it. An exception inside a step ends that sequence with one console error line.
#pragma once

#include "engine/core/coroutine_compat.h"
#include <cstdint>
#include <exception>

namespace eng {

struct SequenceWait {
  enum class Kind { None, GameSeconds, RealSeconds, NextFrame };
  Kind kind = Kind::None;
  double seconds = 0;
};

class Sequence {
 public:
  struct promise_type {
    SequenceWait wait;
    std::exception_ptr error;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Suspended at creation: the owner starts it.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }
  // Hands the coroutine over to the runner.
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  Handle h_;
};

struct WaitAwaitable {
  SequenceWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) noexcept { h.promise().wait = wait; }
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time (scaled by the time scale).
inline WaitAwaitable waitSeconds(double seconds) {
  return {{SequenceWait::Kind::GameSeconds, seconds}};
}
// Waits `seconds` of real time (unaffected by the time scale).
inline WaitAwaitable waitRealSeconds(double seconds) {
  return {{SequenceWait::Kind::RealSeconds, seconds}};
}
// Waits until the next frame's sequence phase.
inline WaitAwaitable nextFrame() { return {{SequenceWait::Kind::NextFrame, 0}}; }

// Identifies a running sequence to its owner; 0 is no sequence.
using SequenceId = std::uint64_t;

}  // namespace eng
