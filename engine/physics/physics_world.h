// The physics service of a World. Construct one per World (it registers itself as the world's
// PhysicsWorld service and adds a fixed-step hook); colliders and rigid bodies join it as they
// become enabled and active, and leave it when they are disabled, deactivated or destroyed.
//
// Each fixed step (0.02 s of game time, see World::tick):
//   1. colliders and bodies added, moved by their transform or changed since the last step are
//      brought into the simulation; pre-step hooks run;
//   2. the simulation advances one step;
//   3. moving bodies write their pose to their objects;
//   4. trigger overlaps are worked out exactly and compared with the last step's, and solid
//      touches are read from the contacts;
//   5. the events are delivered, then post-step hooks run.
//
// Events: for a pair of colliders, at least one a trigger, and at least one moving with a rigid
// body: onTriggerEnter in the first step they overlap, onTriggerStay in every later step they
// still overlap (kinematic or asleep alike), onTriggerExit in the first step they no longer do.
// For two solid colliders: onCollisionEnter in the first step they touch, once per touch. Each
// event goes to the components of both colliders' objects, and also to the rigid body's object
// when the collider sits below it; only components that are active and enabled receive it.
// Colliders on the same rigid body never report each other.
//
// When one collider of an overlapping pair is disabled, destroyed (World::destroy) or its object
// deactivated, the other side gets onTriggerExit at once (naming the collider that left) so that
// enter and exit always pair up; the side that left gets nothing more. A collider waiting for its
// deferred destroy fires nothing more from the moment destroy() is called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class World;
class Collider;
class RigidBody;

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;  // the collider's body, nullptr when static
};

struct QueryFilter {
  bool hitTriggers = false;           // triggers are skipped unless asked for
  std::uint32_t layerMask = ~0u;      // bit n set: colliders of layer n count
  const RigidBody* ignore = nullptr;  // skips this body's colliders
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  World& world() const;
  Vec3 gravity() const;
  void setGravity(Vec3 g);

  // The nearest collider along the ray within maxDistance. `direction` need not be unit length.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                    const QueryFilter& filter = {});
  // Colliders overlapping a sphere or a box (half extents, rotation), in the order they joined.
  std::vector<Collider*> overlapSphere(Vec3 center, float radius, const QueryFilter& filter = {});
  std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat::identity(),
                                    const QueryFilter& filter = {});

  // Runs one physics step of `seconds` now (the fixed-step hook calls this).
  void step(double seconds);
  // Hooks around each step, for engine packages (a vehicle applies its controls before the step).
  void addPreStepHook(std::function<void(double)> fn);
  void addPostStepHook(std::function<void(double)> fn);

  // Counts for tests and benchmarks.
  std::uint64_t stepCount() const;
  size_t colliderCount() const;        // colliders in the world
  size_t bodyCount() const;            // rigid bodies in the world
  size_t triggerOverlapCount() const;  // trigger pairs overlapping after the last step

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
