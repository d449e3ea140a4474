// A rigid body: makes its object, and every collider on it or below it (down to the next rigid
// body), one moving body. Its object's transform and the body stay in sync both ways: setting the
// transform places the body there before the next physics step; after each step a moving body
// writes its pose to the object.
//
// Kinematic bodies do not move by themselves: switching kinematic on freezes the body where it
// stands with zero velocity (it still reports trigger overlaps and can be placed by its transform);
// switching it off lets it move again from there.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

class btRigidBody;

namespace eng {

class RigidBody;
namespace physics {
btRigidBody* bulletBody(RigidBody& body);
}

namespace detail {
struct BodyState;
void bodySettingsChanged(RigidBody& b);
}  // namespace detail

class RigidBody : public Component {
 public:
  float mass = 1.0f;  // kg; must be > 0 unless kinematic
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;          // linear damping, fraction of speed lost per second (0..1)
  float angularDrag = 0.05f;  // angular damping (0..1)

  void setKinematic(bool kinematic);

  // World-space velocity in m/s (zero while kinematic or not in the physics world).
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  // Angular velocity in radians per second about world axes.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);
  // A force (N) applied through the centre for the next step, or an instant change of momentum.
  void addForce(Vec3 force);
  void addImpulse(Vec3 impulse);
  // Asleep: at rest and not simulated until something touches or moves it.
  bool isSleeping() const;
  void wakeUp();

  bool inPhysicsWorld() const { return state_ != nullptr; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  friend void detail::bodySettingsChanged(RigidBody&);
  friend btRigidBody* physics::bulletBody(RigidBody& body);
  friend struct detail::BodyState;
  detail::BodyState* state_ = nullptr;
  Vec3 pendingVelocity_;  // set before joining the physics world
  Vec3 pendingAngularVelocity_;
};

}  // namespace eng
