// Hands each pointer (the mouse, or a finger: several at once) that goes down on an on-screen
// control that follows held pointers (eng::PointerControl: the steering wheel, pedals, driving
// buttons) to that control until the pointer goes up, wherever it moves meanwhile. Pointers that
// go down elsewhere are left to the click handling of buttons, sliders and scroll bars.
#pragma once

#include <unordered_map>

#include "backend/ui_layout.h"
#include "engine/core/handle.h"
#include "engine/ui/pointer_control.h"

namespace backend {

class PointerRouter {
 public:
  static constexpr long long kMouse = -1;  // the mouse's pointer id; fingers use their own

  // A pointer went down at (x, y) (window pixels, origin lower left): true when a pointer
  // control under it took it.
  bool down(long long id, float x, float y, const UiLayout& layout);
  // True when the pointer belongs to a control (which then follows it).
  bool move(long long id, float x, float y, const UiLayout& layout);
  // True when the pointer belonged to a control (which lets go of it).
  bool up(long long id);
  // Every control lets go (the window lost focus).
  void releaseAll();
  bool routes(long long id) const { return held_.count(id) != 0; }

 private:
  std::unordered_map<long long, eng::Handle<eng::PointerControl>> held_;
};

}  // namespace backend
