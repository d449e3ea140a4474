// A four-shot opening: each shot is a list of objects switched on while the previous shot's are
// switched off (at 3.5, 7.0 and 10.0 s of game time); at 16.3 s the last shot goes off, play
// starts with the solo truck and the sequencer's own object switches off.
#pragma once

#include <vector>

#include "engine/core/world.h"

class firstCutSceneManager : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;
  std::vector<Obj> firstStepObjects;
  std::vector<Obj> secondStepObjects;
  std::vector<Obj> thirdStepObjects;
  std::vector<Obj> forthStepObjects;

  void onEnable() override;
  void gotoSecondScene();
  void gotothirdscene();
  void gotoforthscene();
  void GoTOGame();
};
