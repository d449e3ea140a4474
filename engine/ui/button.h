// A UI button: pressing it selects it and runs its bound operations in order (see ui_binding.h).
// A press on a button that is not interactable, or not active and enabled, does nothing.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_binding.h"

namespace eng {

class Button : public Selectable {
 public:
  std::vector<UiBinding> onClick;

  // Returns whether the press was taken (false when the button ignores input).
  bool pressed();
  void press() { pressed(); }
  // The child object that shows sign state `index` (lock, newest, ...), or nullptr.
  GameObject* sign(size_t index) const { return gameObject().child(index); }
};

}  // namespace eng
