// Private to engine/physics: the Bullet side of colliders and rigid bodies.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/bullet_access.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace eng::detail {

// btCollisionObject::getUserIndex() tells what the user pointer is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2, kQueryObject = 3 };

struct BodyState;

struct ColliderState {
  Collider* collider = nullptr;
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  std::uint64_t serial = 0;  // join order, for stable query results
  bool trigger = false;
  bool placed = false;
  bool refused = false;  // reported once as unusable; waits for refresh()
  bool needsPlacing = true;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  // Its own Bullet object: static solids and every trigger.
  std::unique_ptr<btCollisionObject> object;
  BodyState* owner = nullptr;  // the body it moves with
  int childIndex = -1;         // solid: index in the owner's compound
  btTransform local;           // relative to the owner's object
  std::uint64_t stamp = 0;     // transform stamp (relative to the owner when it has one)
  Vec3 scale = Vec3::one();
};

struct BodyState {
  RigidBody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<ColliderState*> solids;    // in compound child order
  std::vector<ColliderState*> triggers;  // riding along as objects of their own
  std::uint64_t stamp = 0;
  btVector3 velocityBefore{0, 0, 0};  // before the current step (collision reports use it)
  bool needsRebuild = true;
  bool inWorld = false;
  // Settings as applied to Bullet (compared with the component's fields each step).
  bool kinematic = false;
  float mass = 1;
  bool gravity = true;
  float drag = 0;
  float angularDrag = 0;
};

}  // namespace eng::detail

namespace eng::detail {

// Component hooks into the world's physics (no-ops when the world has none).
void colliderEnabled(Collider& c);
void colliderDisabled(Collider& c);
void colliderRefresh(Collider& c);
void bodyEnabled(RigidBody& b);
void bodyDisabled(RigidBody& b);
void bodySettingsChanged(RigidBody& b);

}  // namespace eng::detail
