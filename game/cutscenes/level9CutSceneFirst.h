// Level 9's opening: hides the game's canvases for four seconds of game time, then swaps the
// cut-scene for the playable level.
#pragma once

#include "engine/core/world.h"

class level9CutSceneFirst : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;
  Obj dummyCam;  // kept for the scene; not used
  Obj gameplayCanvas;
  Obj mainCanvas;
  Obj level9;
  Obj level9CutScene;

  void onEnable() override;
  void gotoGame();
};
