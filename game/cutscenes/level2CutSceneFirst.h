// Level 2's opening: the refuelling played as a scene without the player's truck. The canvases
// are hidden at once; the refuelling starts at 4 s and ends at 15 s (game time); at 16 s the
// canvases come back and the cut-scene gives way to the playable level.
#pragma once

#include "engine/core/world.h"

class level2CutSceneFirst : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;
  Obj dummyCam;
  Obj oilParticles;  // with an animation controller
  Obj cover;         // with an animation controller: "truckCover", "New State"
  Obj gameplayCanvas;
  Obj mainCanvas;
  Obj level2;
  Obj level2CutScene;

  void onEnable() override;
  void refuelStart();
  void AfterRefueling();
  void gotoGame();
};
