/*
 * Puts the paint at the stored index into the first material slot of the body's renderer at start,
 * adding a slot if there is none. Other slots stay untouched, and at() throws for an index outside
 * Colors.
 */
#include "game/menu/busselection.h"

#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"

void busselection::onStart() {
  const int choice = Data_Handler::prefs().get(PrefKeys::SelectedPlayer, 0);
  const eng::MaterialRef& paint = Colors.at(static_cast<size_t>(choice));
  eng::Renderer& body = Body.deref();
  if (body.materials.empty())
    body.materials.push_back(paint);
  else
    body.materials.front() = paint;
}

ENG_COMPONENT(busselection) {
  t.field("Colors", &busselection::Colors);
  t.field("Body", &busselection::Body);
  t.check([](const busselection& c, eng::CheckReport& r) {
    r.require("Body", static_cast<bool>(c.Body));
    if (c.Colors.empty()) r.fail("Colors", "no body material to choose from");
  });
}
