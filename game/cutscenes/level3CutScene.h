// Level 3's opening: two camera shots and a character shot (2.5 s each, game time), then the
// playable level, play with the truck and trailer, and the sequencer's own object off.
#pragma once

#include "engine/core/world.h"

class level3CutScene : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;
  Obj firstCamera;
  Obj secondCamera;
  Obj man;
  Obj cameraMan;
  Obj level3;

  void onEnable() override;
  void secondStep();
  void thirdStep();
  void forthStep();
};
