// What onCollisionEnter receives: the other side of the touch, seen from the receiver.
#pragma once

#include "engine/core/math.h"

namespace eng {

class Collider;
class RigidBody;
class GameObject;

struct Collision {
  Collider* collider = nullptr;      // the other collider
  RigidBody* rigidBody = nullptr;    // the other collider's rigid body (nullptr when static)
  Collider* thisCollider = nullptr;  // the receiver's side of the touch
  Vec3 point;                        // a contact point, in world space
  Vec3 normal;                       // the contact normal, pointing from the other side to this one
  Vec3 relativeVelocity;             // this side's velocity minus the other side's, at first touch

  // The other collider's object.
  GameObject& gameObject() const;
};

}  // namespace eng
