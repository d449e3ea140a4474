/*
 * Sets the bar's value and runs its bindings on a change, and registers its members with the
 * registry.
 */
#include "engine/ui/scroll_bar.h"

#include "engine/core/world.h"

namespace eng {

void ScrollBar::setValue(float v) {
  float before = value;
  value = v;
  // Both sides are clamped, so setting 1.5 on a bar at 1 runs nothing.
  if (value == before) return;
  FieldValue event = FieldValue::ofFloat(value.value());
  runBindings(world(), onValueChanged, &event, "scroll bar " + gameObject().path());
}

ENG_COMPONENT(ScrollBar) {
  t.base<Selectable>();
  t.field("value", &ScrollBar::value);
  t.field("size", &ScrollBar::size);
  t.field("onValueChanged", &ScrollBar::onValueChanged);
  t.field("handle", &ScrollBar::handle);
  t.op("setValue", &ScrollBar::setValue);
}

}  // namespace eng
