// An object that belongs to the menu only: in any scene but the menu (the build list's "menu")
// it removes itself in its first frame.
#pragma once

#include "engine/core/world.h"

class DestroyCustom : public eng::Component {
 public:
  static constexpr const char* kMenuScene = "menu";
  void onUpdate() override;
};
