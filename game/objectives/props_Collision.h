// A loose prop of the level: the level fails when it falls to the ground ("Ground") before an end
// point has been reached.
#pragma once

#include "engine/core/world.h"

class props_Collision : public eng::Component {
 public:
  void onCollisionEnter(const eng::Collision& collision) override;
};
