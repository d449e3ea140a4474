// A trailer that waits at a cargo level's coupling point ("connecter", a child of it) and is
// delivered to an end point. The truck couples by reversing onto it: the coupling point
// (collision_manager) takes the truck only when it arrives at the kingpin backwards, its hitch
// near the kingpin and lined up with the trailer (`Approach::ready`); driving into it forwards
// does nothing. While the truck is near, the parking gauge shows how near it is and its label
// says what to do. Coupled, the rig's tractor is placed with its fifth wheel under the trailer's
// kingpin, heading as the trailer does, and the trailer's joint takes hold of it; once the
// coupling's pause is over the rig is released to drive and `endPoint` is shown: reaching it
// with the trailer completes the level.
#pragma once

#include <string>

#include "engine/core/world.h"

class trailer_delivery : public eng::Component {
 public:
  // Scene field: the end point the trailer goes to, shown once it is coupled.
  eng::Handle<eng::GameObject> endPoint;

  // Coupling by reversing: the truck's hitch at most kHitchReach metres ahead of the kingpin
  // along the trailer's axis (the trailer's nose is 1.5 m ahead of it, so a truck whose hitch is
  // its back reaches it just before touching) and kHitchBehind behind it, kHitchLateral metres
  // off its centre line, heading within kHeading degrees of the trailer, moving backwards at
  // kReversing m/s or more. The gauge comes up within kNear metres of the kingpin.
  static constexpr float kHitchReach = 2.5f;
  static constexpr float kHitchBehind = 1.0f;
  static constexpr float kHitchLateral = 0.75f;
  static constexpr float kHeading = 20;
  static constexpr float kReversing = 0.2f;
  static constexpr float kNear = 25;

  // Where a truck stands against the trailer's kingpin.
  struct Approach {
    float along = 0;         // metres the truck's hitch is ahead of the kingpin (trailer's axis)
    float lateral = 0;       // metres the hitch is off the trailer's centre line, + to its right
    float headingError = 0;  // degrees between the truck's heading and the trailer's
    float speed = 0;         // m/s along the truck's heading, negative reversing
    bool atKingpin() const;
    bool aligned() const { return headingError <= kHeading; }
    bool reversing() const { return speed <= -kReversing; }
    bool ready() const { return atKingpin() && aligned() && reversing(); }
    // How near to coupling, 0..1 (short of 1: the coupling itself ends it), for the gauge.
    float fill() const;
  };
  Approach approach(const eng::GameObject& truck) const;
  // The kingpin in world space, and the trailer's heading across the ground (unit).
  eng::Vec3 kingpin() const;
  eng::Vec3 heading() const;
  // The point of a truck that couples: a tractor's fifth wheel ("cargo tractor"), otherwise the
  // back of its solid colliders on its centre line (a rigid truck's tow hitch), in world space.
  static eng::Vec3 hitchOf(const eng::GameObject& truck);

  // The trailer a coupling point belongs to (the point is a child of it), or null for a bare
  // coupling point.
  static trailer_delivery* of(const eng::GameObject& point);

  // Puts `rig` (a tractor whose RigidBody is kinematic while the coupling shows) under the
  // trailer and joins them.
  void couple(eng::GameObject& rig);
  // Releases the rig and shows the end point.
  void deliver();
  bool coupled() const { return static_cast<bool>(rig_); }

  // The gauge's label while a truck is near and the trailer waits for it; empty otherwise.
  const std::string& hint() const { return hint_; }
  void onUpdate() override;

 private:
  eng::Handle<eng::GameObject> rig_;
  bool gaugeShown_ = false;
  std::string hint_;
};
