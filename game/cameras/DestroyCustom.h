// An object that belongs to the menu only: in any scene but the one named "Menu" it removes
// itself in its first frame.
#pragma once

#include "engine/core/world.h"

class DestroyCustom : public eng::Component {
 public:
  static constexpr const char* kMenuScene = "Menu";
  void onUpdate() override;
};
