// What every pressable or draggable UI control shares: the interactable flag. A control that is
// not interactable, or not active and enabled, ignores presses and drags.
//
// An optional `disabledSign` object is shown while the control is not interactable and hidden
// while it is (a lock sign, say); other sign states are the control's child objects, which the
// game shows and hides itself.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {

class Selectable : public Component {
 public:
  bool interactable = true;
  Handle<GameObject> disabledSign;

  void setInteractable(bool on);
  // Active, enabled and interactable.
  bool acceptsInput() const { return interactable && isActiveAndEnabled(); }
  // Makes this control the selected one.
  void select();

  void onEnable() override { showSign(); }

 private:
  void showSign();
};

}  // namespace eng
