// A trailer that waits at a cargo level's coupling point ("connecter", a child of it) and is
// delivered to an end point. When the truck touches the coupling point (collision_manager), the
// coupled rig's tractor is placed with its fifth wheel under the trailer's kingpin, heading as the
// trailer does, and the trailer's joint takes hold of it; once the coupling's pause is over the
// rig is released to drive and `endPoint` is shown: reaching it with the trailer completes the
// level.
#pragma once

#include "engine/core/world.h"

class trailer_delivery : public eng::Component {
 public:
  // Scene field: the end point the trailer goes to, shown once it is coupled.
  eng::Handle<eng::GameObject> endPoint;

  // Puts `rig` (a tractor whose RigidBody is kinematic while the coupling shows) under the
  // trailer and joins them.
  void couple(eng::GameObject& rig);
  // Releases the rig and shows the end point.
  void deliver();
  bool coupled() const { return static_cast<bool>(rig_); }

 private:
  eng::Handle<eng::GameObject> rig_;
};
