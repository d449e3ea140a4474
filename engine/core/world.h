// The World owns every scene object and runs the frame.
//
// A frame (World::tick), in order:
//   1. time advances: real time by the frame length, game time by frame length x time scale;
//   2. start phase: onStart of components enabled since the last start phase;
//   3. fixed steps: as many 0.02 s steps of game time as the accumulator holds (none at time
//      scale 0); inside a step deltaTime() is the step length; physics hooks run here;
//   4. onUpdate of every started, active and enabled component;
//   5. "after update" hooks (the ads SDK's event executor);
//   6. due timed sequences;
//   7. due delayed calls (in the order they fall due, then the order they were scheduled);
//   8. onLateUpdate;
//   9. draw hooks (windowed only);
//  10. deferred destroys;
//  11. end-of-frame hooks (a pending scene switch).
// Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/core/ordered_index.h"
#include "engine/core/registry.h"
#include "engine/core/sequence.h"

namespace eng {

class Time {
 public:
  static constexpr double kFixedStep = 0.02;

  // Scales game time; 0 stops it. Negative or non-finite values are refused (console line).
  float timeScale() const { return timeScale_; }
  // Frame time in game seconds; inside a fixed step, the step length.
  float deltaTime() const { return inFixedStep_ ? static_cast<float>(kFixedStep) : deltaTime_; }
  // Frame time in real seconds.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return gameTime_; }  // game seconds since start
  double realtimeSinceStartup() const { return realTime_; }
  std::uint64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class World;
  float timeScale_ = 1.0f;
  double exactScale_ = 1.0;  // the time scale as the decimal it was written as
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double gameTime_ = 0;
  double realTime_ = 0;
  double fixedAccumulator_ = 0;
  std::uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that game code's class-level operations use (the most recently created one alive).
  static World& current();
  static bool hasCurrent();

  Console& console() { return console_; }
  const Time& time() const { return time_; }
  void setTimeScale(float scale);
  const TypeRegistry& registry() const { return *registry_; }

  // ---- objects ----
  // A new object, active of its own, under `parent` (or a root). Its callbacks run as its
  // components are added, if it is active in the hierarchy.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // The objects without a parent, in the order they became roots. Valid until a root is made,
  // moved or destroyed.
  const std::vector<GameObject*>& roots() const { return roots_.view(); }
  // Activates several objects as one step, as a scene load does: first every object's own flag
  // and hierarchy state is set, so each sees the others active; then the creation and enable
  // callbacks run object by object in the given order, parents before children. An object that a
  // callback deactivates (or a component it disables) before its turn gets no callbacks then.
  void activateTogether(const std::vector<GameObject*>& objects);
  size_t objectCount() const { return objects_.size(); }
  // Deferred to the end of the frame. Destroying again is reported on the console.
  void destroy(GameObject& object);
  void destroy(Component& component);
  // Runs the deferred destroys now (the scene manager and tests use it between frames).
  void flushDestroys();
  // Destroys these objects at once, with the same callbacks as a deferred destroy (the scene
  // manager's unload of a scene).
  void destroyImmediate(const std::vector<GameObject*>& objects) { destroyBatch(objects); }

  // ---- lookups (indexed: no scan of the scene) ----
  // The first object with this tag that is active in the hierarchy, or nullptr.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // Every component of type T (or derived from it, for registered bases), active or not.
  template <class T>
  std::vector<T*> findAllOfType() const {
    std::vector<T*> out;
    auto it = typeIndex_.find(std::type_index(typeid(T)));
    if (it != typeIndex_.end()) {
      out.reserve(it->second.size());
      it->second.forEach([&](Component* c) {
        out.push_back(static_cast<T*>(c));
        return true;
      });
    }
    return out;
  }
  // Calls `f(T*)` for every component of type T, active or not, without making a list (for
  // what runs every frame). `f` must not add or remove components of type T.
  template <class T, class F>
  void forEachOfType(F&& f) const {
    auto it = typeIndex_.find(std::type_index(typeid(T)));
    if (it == typeIndex_.end()) return;
    it->second.forEach([&](Component* c) {
      f(static_cast<T*>(c));
      return true;
    });
  }
  // The first T that is enabled on an object active in the hierarchy.
  template <class T>
  T* findFirstOfType() const {
    auto it = typeIndex_.find(std::type_index(typeid(T)));
    if (it == typeIndex_.end()) return nullptr;
    T* found = nullptr;
    it->second.forEach([&](Component* c) {
      if (!c->isActiveAndEnabled()) return true;
      found = static_cast<T*>(c);
      return false;
    });
    return found;
  }
  std::vector<Component*> componentsOfType(std::type_index t) const;
  // An object by path of names from a root ("Canvas/Panel/OK"); a name may end in "[N]" to pick
  // the N-th (0-based) sibling of that name. nullptr when nothing matches.
  GameObject* findByPath(std::string_view path) const;

  // ---- messages ----
  // Runs operation `op` on every component of `target` that has it (others ignore it).
  void sendMessage(GameObject& target, std::string_view op, const FieldValue& arg = {});
  // The same for `target` and its active descendants.
  void broadcastMessage(GameObject& target, std::string_view op, const FieldValue& arg = {});
  // Runs one operation by name on one component, inside the exception boundary; false (with a
  // console line) when it has no such operation.
  bool callOperation(Component& c, std::string_view op, const FieldValue& arg = {});

  // ---- the frame ----
  // Runs one frame of `frameSeconds` real seconds.
  void tick(double frameSeconds);
  // Hooks for the layers above. Fixed-step hooks receive the step length.
  void addFixedStepHook(std::function<void(double)> fn) { fixedHooks_.push_back(std::move(fn)); }
  void addAfterUpdateHook(std::function<void()> fn) { afterUpdateHooks_.push_back(std::move(fn)); }
  void addDrawHook(std::function<void()> fn) { drawHooks_.push_back(std::move(fn)); }
  void addEndOfFrameHook(std::function<void()> fn) { endHooks_.push_back(std::move(fn)); }

  // Runs `fn` inside the exception boundary: an exception becomes one console error line
  // "error: <where>: <what>".
  template <class F>
  void guard(std::string_view where, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      reportException(where, e.what());
    } catch (...) {
      reportException(where, "unknown exception");
    }
  }

  // Increases whenever any object's local transform is set.
  std::uint64_t transformEpoch() const { return transformEpoch_; }
  // While followed (a physics world follows moves), each object whose local transform is set is
  // noted once until the follower takes the notes; objects destroyed meanwhile drop out. Moving
  // an object moves its descendants too: the follower looks below the objects it is given.
  void followMoves(bool on);
  // Appends the objects moved since the last call to `out` and forgets them.
  void takeMoved(std::vector<GameObject*>& out);
  bool anyMoved() const { return !moved_.empty(); }

  // Counts for tests and benchmarks.
  size_t pendingDelayedCalls() const { return delayed_.size(); }
  size_t runningSequences() const;
  size_t updatingComponents() const { return updating_; }

  // Services of the layers above, by type (the preference store, the scene manager, ...). The
  // world does not own them unless given with `own`.
  template <class T>
  void setService(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  T& ownService(std::unique_ptr<T> service) {
    T& ref = *service;
    setService<T>(service.get());
    owned_.push_back(
        std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); }));
    return ref;
  }

 private:
  friend class GameObject;
  friend class Component;

  struct DelayedCall {
    double due;
    std::uint64_t seq;
    Handle<Component> owner;
    const OperationInfo* op;
    FieldValue arg;
    bool operator>(const DelayedCall& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  struct RunningSequence {
    SequenceId id;
    Component* owner;
    Sequence::Handle handle;
    SequenceWait::Kind waitKind;
    double due;
    std::uint64_t suspendedFrame;
    bool running = false;
    bool stopRequested = false;
  };

  void reportException(std::string_view where, const char* what);
  // guard() for a component's callback, naming the type, the callback and the object's path.
  template <class F>
  void guardCall(Component& c, const char* what, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      reportComponentException(c, what, e.what());
    } catch (...) {
      reportComponentException(c, what, "unknown exception");
    }
  }
  void reportComponentException(Component& c, const char* what, const char* message);
  void propagateActive(GameObject& root, bool active);
  void activateComponent(Component& c);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void addToUpdate(Component& c);
  void removeFromUpdate(Component& c);
  void closeUpdateHoles();
  // Calls `Callback` on every component of the list, inside the exception boundary.
  template <void (Component::*Callback)()>
  void runFramePass(const std::vector<Component*>& list, const char* what);
  void indexComponent(Component& c);
  void unindexComponent(Component& c);
  // The typeIndex_ lists `c` belongs in (created when missing).
  const std::vector<OrderedIndex<Component>*>& indexListsOf(
      const Component& c, std::vector<OrderedIndex<Component>*>& scratch);
  void indexTag(GameObject& o);
  void unindexTag(GameObject& o);
  void destroyNow(GameObject& o);
  // Destroys objects (with their descendants) now; the indices are swept once for all of them.
  void destroyBatch(const std::vector<GameObject*>& targets);
  std::vector<std::type_index> indexKeys(const Component& c) const;
  void destroyComponentNow(Component& c);
  void scheduleCall(Component& c, std::string_view op, double seconds, const FieldValue& arg);
  SequenceId startSequence(Component& owner, Sequence seq);
  // Resumes one sequence; returns false when it has finished (or stopped) and must be removed.
  bool resumeSequence(RunningSequence& s);
  void stopSequencesOf(Component& c);
  void runStartPhase();
  void runSequences();
  void runDelayedCalls();

  Console console_;
  Time time_;
  const TypeRegistry* registry_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  SiblingList<GameObject> roots_;
  // Lookups by tag and by type, in the order things were indexed (serials from nextIndexSerial_).
  // (Entries of tagIndex_ are never removed: an object keeps a pointer to its tag's list.)
  std::unordered_map<std::string, OrderedIndex<GameObject>> tagIndex_;
  std::unordered_map<std::type_index, OrderedIndex<Component>> typeIndex_;
  // The typeIndex_ lists each registered type's components go into (entries of typeIndex_ are
  // never removed, so the pointers stay valid).
  std::unordered_map<const ComponentType*, std::vector<OrderedIndex<Component>*>> indexListsOfType_;
  std::uint64_t nextIndexSerial_ = 1;

  // Started, active and enabled components, in the order they began updating: those whose type
  // overrides onUpdate, and those whose type overrides onLateUpdate. A component that leaves is
  // nulled in place; the holes are closed at the end of the frame.
  std::vector<Component*> updateList_;
  std::vector<Component*> lateList_;
  size_t updateHoles_ = 0;
  bool updateListsChanged_ = false;  // a list grew or was compacted since the pass last looked
  size_t updating_ = 0;
  std::vector<Handle<Component>> startQueue_;
  // While activateTogether sets flags, components to activate wait here.
  bool deferActivation_ = false;
  std::vector<Handle<Component>> deferredActivation_;

  std::priority_queue<DelayedCall, std::vector<DelayedCall>, std::greater<>> delayed_;
  std::uint64_t delayedSeq_ = 0;

  std::vector<std::unique_ptr<RunningSequence>> sequences_;
  SequenceId nextSequenceId_ = 1;

  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> destroyComponentQueue_;

  std::vector<std::function<void(double)>> fixedHooks_;
  std::vector<std::function<void()>> afterUpdateHooks_;
  std::vector<std::function<void()>> drawHooks_;
  std::vector<std::function<void()>> endHooks_;

  std::uint64_t transformEpoch_ = 0;
  int moveFollowers_ = 0;
  std::vector<GameObject*> moved_;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<std::shared_ptr<void>> owned_;
  World* previous_ = nullptr;
};

// The current world (World::current()); the form class-level game operations use.
inline World& world() {
  return World::current();
}

}  // namespace eng
