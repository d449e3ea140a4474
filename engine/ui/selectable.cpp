/*
 * Keeps the disabled sign opposite to the interactable flag, passes selection to the world's
 * UiSelection service, and registers both operations.
 */
#include "engine/ui/selectable.h"

#include "engine/core/world.h"
#include "engine/ui/ui_selection.h"

namespace eng {

void Selectable::setInteractable(bool on) {
  interactable = on;
  showSign();
}

void Selectable::showSign() {
  if (GameObject* s = disabledSign.get()) s->setActive(!interactable);
}

void Selectable::select() {
  // Without a selection service in the world this does nothing.
  if (auto* sel = world().service<UiSelection>()) sel->select(&gameObject());
}

ENG_COMPONENT(Selectable) {
  t.field("interactable", &Selectable::interactable);
  t.field("disabledSign", &Selectable::disabledSign);
  t.op("setInteractable", &Selectable::setInteractable);
  t.op("select", &Selectable::select);
}

}  // namespace eng
