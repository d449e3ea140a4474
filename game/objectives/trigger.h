// A trigger volume that holds traffic: a car tagged "car1" is paused on its path (a car of the
// city's Traffic is held on its lane), with its wheels stopped, on every physics step it is found
// inside, and resumed, wheels turning, when it leaves.
// Other objects, the player's vehicle included, pass through untouched. BackTrigger is the same
// volume under the name the scenes use for the ones behind a car.
#pragma once

#include "engine/core/world.h"

class trigger : public eng::Component {
 public:
  // The step a car enters counts as a step it is found inside.
  void onTriggerEnter(eng::Collider& other) override { onTriggerStay(other); }
  void onTriggerStay(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

  // Pauses (hold) or resumes a traffic car and switches its wheels to match.
  static void hold(eng::GameObject& car, bool held);
};
