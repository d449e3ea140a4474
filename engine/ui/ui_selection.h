// The UI control that is currently selected: the one pressed last (or chosen by a script).
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace eng {

class UiSelection {
 public:
  // The selected control's object, or nullptr (none, or destroyed since).
  GameObject* selected() const { return selected_.get(); }
  void select(GameObject* object) { selected_ = object; }
  void clear() { selected_.reset(); }

 private:
  Handle<GameObject> selected_;
};

}  // namespace eng
