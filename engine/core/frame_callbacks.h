// Per-frame callbacks a component type overrides, worked out from the type at compile time.
#pragma once

#include <cstdint>
#include <type_traits>

namespace eng {

class Component;

// Which per-frame callbacks a component type overrides (the world keeps a list per callback, so a
// component that only updates costs nothing in the late update pass, and the other way round).
enum FrameCallbacks : std::uint8_t {
  kCallsUpdate = 1 << 0,
  kCallsLateUpdate = 1 << 1,
  kCallsBoth = kCallsUpdate | kCallsLateUpdate,
};

// The per-frame callbacks that T overrides, known at compile time. One that T declares but keeps
// out of reach (private) counts as overridden.
template <class T>
constexpr std::uint8_t frameCallbacksOf() {
  std::uint8_t mask = 0;
  if constexpr (requires { &T::onUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>)
      mask |= kCallsUpdate;
  } else {
    mask |= kCallsUpdate;
  }
  if constexpr (requires { &T::onLateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>)
      mask |= kCallsLateUpdate;
  } else {
    mask |= kCallsLateUpdate;
  }
  return mask;
}

}  // namespace eng
