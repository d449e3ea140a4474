// The rigid body of the player's vehicle, found by its tag "Player" as the level objects that
// freeze and release it expect. Throws eng::MissingReference when there is no such vehicle or it
// has no rigid body, which the calling callback's exception boundary reports on the console.
#pragma once

#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"

inline eng::RigidBody& playerBody() {
  eng::GameObject* player = eng::world().findWithTag("Player");
  if (!player) throw eng::MissingReference("no active object tagged \"Player\"");
  auto* rb = player->getComponent<eng::RigidBody>();
  if (!rb) throw eng::MissingReference("the object tagged \"Player\" has no RigidBody");
  return *rb;
}

// Freezes (kinematic) or releases the player's vehicle.
inline void setPlayerKinematic(bool kinematic) {
  playerBody().setKinematic(kinematic);
}
