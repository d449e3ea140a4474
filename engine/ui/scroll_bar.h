// A UI scroll bar: a value within 0..1 and the size of its handle. Changing the value through
// setValue runs the value-changed bindings, which receive the new value. A `handle` object, when
// set (a child of the bar), is placed by the UI layout along the bar: `size` of its length, at
// `value` (a vertical bar, taller than wide, runs from 0 at the top to 1 at the bottom; a
// horizontal one from 0 at the left).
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
  Handle<GameObject> handle;

  // Sets the value (clamped); runs the bindings when it changed.
  void setValue(float v);
  // Sets the value without running the bindings.
  void setValueWithoutNotify(float v) { value = v; }
};

}  // namespace eng
