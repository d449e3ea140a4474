// A label that shows the coin balance: when it becomes active and on coinUpdate.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/text.h"

class coinsHandler : public eng::Component {
 public:
  eng::Handle<eng::Text> coinText;

  void onEnable() override { coinUpdate(); }
  void coinUpdate();
};
