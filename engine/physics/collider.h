// Colliders: the shapes physics sees. A collider on an object with a rigid body, or below one,
// moves with that body (all of a body's solid colliders form one compound body); a collider with
// no rigid body above it is static. A trigger collider has no contact response: it only reports
// what overlaps it (onTriggerEnter / Stay / Exit on the components of both sides).
//
// Fields are read when the collider enters the physics world; after changing one at run time,
// call refresh(). Disabling, destroying or deactivating takes the collider out at once.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace eng {

class RigidBody;
class PhysicsWorld;

namespace detail {
struct ColliderState;
}

// The shape a collider stands for, in world units (its object's scale applied).
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 halfExtents;                             // Box
  float radius = 0;                             // Sphere, Capsule
  float height = 0;                             // Capsule: total height, caps included
  int axis = 1;                                 // Capsule: 0 X, 1 Y, 2 Z
  const std::vector<Vec3>* vertices = nullptr;  // Mesh (object space; `scale` applied by physics)
  const std::vector<int>* indices = nullptr;
  Vec3 scale = Vec3::one();
};

class Collider : public Component {
 public:
  // Reports overlaps only; no contact response.
  bool isTrigger = false;
  // Offset of the shape in the object's own space.
  Vec3 center;
  // 0..31; queries can filter by a mask of layers.
  int layer = 0;
  float friction = 0.5f;
  float bounciness = 0;

  // The rigid body this collider moves with (on its object or an ancestor), or nullptr when
  // static or not in the physics world.
  RigidBody* attachedRigidBody() const;
  // In the physics world now (enabled, active, and a physics world exists).
  bool inPhysicsWorld() const { return state_ != nullptr; }
  // Re-reads the fields (shape size, trigger flag, material) after a run-time change.
  void refresh();

  // The shape for an object of world scale `scale`.
  virtual ShapeDesc shape(Vec3 scale) const = 0;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  friend struct detail::ColliderState;
  detail::ColliderState* state_ = nullptr;
};

}  // namespace eng
