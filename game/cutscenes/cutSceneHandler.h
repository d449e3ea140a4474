// An end-of-level scene started when the player's vehicle enters the trigger volume: the scene
// and the parking cube appear, the player's trucks are hidden, confetti plays, and (except at
// level number 1) the level completes 7.5 s of game time later. The volume stays armed.
#pragma once

#include "engine/core/world.h"

class cutSceneHandler : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;
  Obj cutScene;
  Obj parkCube;
  Obj playerTrucksingle;  // optional
  Obj playerTruck;
  Obj sewerage;      // optional; its animation controller is enabled
  Obj greenSprites;  // optional

  void onTriggerEnter(eng::Collider& other) override;
  void gotoComplete();
};
