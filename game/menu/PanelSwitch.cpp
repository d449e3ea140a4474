/*
 * Hiding runs before showing, so an object in both lists ends up active; the check reports each
 * unset entry because apply dereferences them untested, while empty lists are allowed.
 */
#include "game/menu/PanelSwitch.h"

void PanelSwitch::apply() {
  for (auto& o : hide) o->setActive(false);
  for (auto& o : show) o->setActive(true);
}

ENG_COMPONENT(PanelSwitch) {
  t.field("hide", &PanelSwitch::hide);
  t.field("show", &PanelSwitch::show);
  t.op("apply", &PanelSwitch::apply);
  t.check([](const PanelSwitch& c, eng::CheckReport& r) {
    for (size_t i = 0; i < c.hide.size(); ++i)
      if (!c.hide[i]) r.fail("hide", "entry " + std::to_string(i) + " is not set");
    for (size_t i = 0; i < c.show.size(); ++i)
      if (!c.show[i]) r.fail("show", "entry " + std::to_string(i) + " is not set");
  });
}
