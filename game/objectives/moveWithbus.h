// Makes its object ride along with the player's vehicle across the ground: it takes the
// vehicle's place on the ground plane and its heading, and keeps its own height, pitch and roll.
// The vehicle is looked up once, one second after start.
#pragma once

#include "engine/core/world.h"

class moveWithbus : public eng::Component {
 public:
  void onStart() override;
  void onUpdate() override;
  void AssignPlayer();

  eng::GameObject* followed() const { return bus.get(); }

 private:
  eng::Handle<eng::GameObject> bus;
};
