// Bullet access for engine-side packages only (the vehicle package). Game code never includes
// this header: it works with the engine's physics components.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.h"

namespace eng {

class Collider;
class RigidBody;

namespace physics {

// Collision filter groups. A pair is considered when each side's group is in the other's mask.
// Triggers are in a group of their own, so solid contacts never see them and rays can skip them:
// a wheel ray uses group kGroupQuery, mask kSolidMask, and skips its own chassis by comparing
// the hit object with its body.
enum FilterGroup : int {
  kGroupStatic = 1 << 0,         // static solid colliders
  kGroupBody = 1 << 1,           // solid colliders of rigid bodies (dynamic or kinematic)
  kGroupStaticTrigger = 1 << 2,  // triggers with no rigid body
  kGroupBodyTrigger = 1 << 3,    // triggers that move with a rigid body
  kGroupQuery = 1 << 4,          // rays and overlap tests: every object's mask takes it
  kGroupFirstFree = 1 << 5,      // groups from here up are free for packages
  kGroupTriggers = kGroupStaticTrigger | kGroupBodyTrigger,
  kSolidMask = kGroupStatic | kGroupBody,
};

// For queries and for forces on the engine's own bodies. Add no bodies or objects of your own to
// it: the step works out its islands over the engine's rigid bodies only.
btDiscreteDynamicsWorld* bulletWorld(PhysicsWorld& world);
// The body's Bullet body, brought up to date first (nullptr when it is not in the world).
btRigidBody* bulletBody(RigidBody& body);
// The collider behind a Bullet object hit by a ray or contact (`childIndex` is the compound child
// index Bullet reports, -1 when there is none), or nullptr for objects that are not ours.
Collider* colliderOf(const btCollisionObject* object, int childIndex);
RigidBody* rigidBodyOf(const btCollisionObject* object);

inline btVector3 toBullet(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 fromBullet(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBullet(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat fromBullet(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace physics
}  // namespace eng
