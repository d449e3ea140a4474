/*
 * Checks that the button takes input, selects it and then runs its onClick bindings, the list that
 * the registered check also tests.
 */
#include "engine/ui/button.h"

#include "engine/core/world.h"

namespace eng {

bool Button::pressed() {
  if (!acceptsInput()) return false;
  select();
  runBindings(world(), onClick, nullptr, "button " + gameObject().path());
  return true;
}

ENG_COMPONENT(Button) {
  t.base<Selectable>();
  t.field("onClick", &Button::onClick);
  t.op("press", &Button::press);
  t.check([](const Button& b, CheckReport& r) { checkBindings(b.onClick, "onClick", r); });
}

}  // namespace eng
