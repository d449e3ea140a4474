// A label that shows the coin balance: when it becomes active, on coinUpdate, and whenever the
// stored balance has changed since it last wrote it (a win pays while the label stays on screen).
#pragma once

#include "engine/core/world.h"
#include "engine/ui/text.h"

class coinsHandler : public eng::Component {
 public:
  eng::Handle<eng::Text> coinText;

  void onEnable() override { coinUpdate(); }
  void onUpdate() override;
  void coinUpdate();

 private:
  int shown_ = 0;
};
