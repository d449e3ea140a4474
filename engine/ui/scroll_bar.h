// A UI scroll bar: a value within 0..1 and the size of its handle. Changing the value through
// setValue runs the value-changed bindings, which receive the new value.
#pragma once

#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_binding.h"
#include "engine/ui/unit_float.h"

namespace eng {

class ScrollBar : public Selectable {
 public:
  UnitFloat value = 0.0f;
  UnitFloat size = 0.2f;
  std::vector<UiBinding> onValueChanged;

  // Sets the value (clamped); runs the bindings when it changed.
  void setValue(float v);
  // Sets the value without running the bindings.
  void setValueWithoutNotify(float v) { value = v; }
};

}  // namespace eng
