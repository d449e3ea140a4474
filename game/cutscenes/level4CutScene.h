// Level 4's opening: after 2.5 s of game time the playable level is shown and play starts with
// the truck and trailer. The sequencer's own object stays active.
#pragma once

#include "engine/core/world.h"

class level4CutScene : public eng::Component {
 public:
  eng::Handle<eng::GameObject> level4;

  void onEnable() override;
  void gotoGame();
};
