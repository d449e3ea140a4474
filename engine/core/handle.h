// Weak handles to scene objects and components.
//
// A handle tests empty once its target has been destroyed; dereferencing an empty handle throws
// MissingReference, which the exception boundary of the calling callback turns into one console
// line. Class-level `instance` fields and every reference field of a component are handles.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/slab_memory.h"

namespace eng {

class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// Shared between a target and the handles to it; the target clears `alive` when it dies.
struct LifeToken {
  bool alive = true;
};

// Base of everything a handle can point at (GameObject, Component).
class Referable {
 public:
  Referable() : life_(std::allocate_shared<LifeToken>(ObjectSlabAllocator<LifeToken>())) {}
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;
  virtual ~Referable() { life_->alive = false; }

  bool alive() const { return life_->alive; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

 protected:
  // Marks the target dead early (at destroy time, before its memory goes).
  void kill() { life_->alive = false; }

 private:
  std::shared_ptr<LifeToken> life_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {  // NOLINT: implicit from a pointer is the convenient form
    if (target) {
      ptr_ = target;
      life_ = target->lifeToken();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  // The target, or nullptr when empty or destroyed.
  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }

  T& operator*() const { return deref(); }
  T* operator->() const { return &deref(); }
  T& deref() const {
    T* p = get();
    if (!p)
      throw MissingReference("missing reference: the object has been destroyed or was never set");
    return *p;
  }

  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace eng
