// Components: behaviour attached to scene objects.
//
// Lifecycle, in order (the World drives it; see world.h for the frame's phases):
//  1. onCreate  - once, when the object is first active in the hierarchy (at scene load, at
//                 creation, or at the first activation of an object that started inactive),
//                 whether or not the component is enabled;
//  2. onEnable  - right after onCreate when enabled, and every time it becomes enabled and active
//                 in the hierarchy; activation runs these synchronously inside
//                 setActive/setEnabled, object by object, parents before children, components in
//                 their order;
//  3. onStart   - once, in the start phase of the next frame, before the first onUpdate, only
//                 while enabled and active;
//  4. onUpdate, then (after every update, sequence and delayed call of the frame) onLateUpdate;
//  5. onDisable - when disabled or its object stops being active in the hierarchy, synchronously;
//  6. onDestroy - when it or its object is destroyed (deferred to the end of the frame); only for
//                 components whose onCreate ran.
// Every callback runs inside the exception boundary: an exception becomes one console error line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "engine/core/frame_callbacks.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/core/slab_memory.h"
#include "engine/core/value.h"

namespace eng {

class GameObject;
class World;
class ComponentType;
class Collider;
struct Collision;

class Component : public Referable {
 public:
  Component() = default;
  ~Component() override = default;

  // Components of every type come from the components' slabs (slab_memory.h), so they lie
  // together in memory.
  static void* operator new(std::size_t size) { return SlabPool::components().allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept {
    SlabPool::components().release(p, size);
  }
  static void* operator new(std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
  }
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(p, align);
  }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  GameObject& gameObject() const { return *object_; }
  World& world() const;
  const ComponentType* type() const { return type_; }
  // The registered type name ("" for an unregistered type).
  const std::string& typeName() const;

  bool enabled() const { return enabled_; }
  // Enabling runs onEnable (and onCreate first if needed) at once when the object is active in the
  // hierarchy; disabling runs onDisable at once. Sequences keep running while disabled.
  void setEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return activeAndEnabled_; }
  // Destroyed by World::destroy and waiting for the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  // Schedules operation `op` of this component after `seconds` of game time. Not cancelled by
  // disabling or deactivation; dropped when this component is destroyed. An unknown name or a
  // negative or non-finite delay is reported on the console and nothing is scheduled.
  void invoke(std::string_view op, double seconds);
  void invoke(std::string_view op, double seconds, const FieldValue& arg);

  // Starts a timed sequence owned by this component. It runs up to its first wait now. Starting
  // on an object that is not active in the hierarchy is refused with a console line (returns 0).
  SequenceId startSequence(Sequence sequence);
  void stopSequence(SequenceId id);
  void stopAllSequences();

  // Writes one console line.
  void log(std::string_view line) const;

  // Lifecycle callbacks.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onLateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Physics events (delivered inside the fixed step; only while active and enabled).
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}

 private:
  friend class World;
  void markDead() { kill(); }
  friend class GameObject;

  GameObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startPending_ = false;
  bool activeAndEnabled_ = false;
  bool destroyPending_ = false;
  bool updating_ = false;      // started, active and enabled: in the frame's update lists
  bool hasSequences_ = false;  // has started a sequence since its sequences were last stopped
  std::uint8_t frameCallbacks_ = kCallsBoth;  // until the exact type is known
  std::uint64_t indexSerial_ = 0;             // its entry in the world's index by type
  int updateSlot_ = -1;
  int lateSlot_ = -1;
};

}  // namespace eng
