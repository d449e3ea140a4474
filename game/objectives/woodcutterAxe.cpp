/*
 * Poses the axe from TPSControl::cuttingDone on every update and passes the blade's damage event
 * on to the tree.
 */
#include "game/objectives/woodcutterAxe.h"

#include "game/objectives/TPSControl.h"

void woodcutterAxe::onStart() {
  // The pose at start is the raised one, kept because onUpdate overwrites the rotation.
  rest_ = gameObject().localRotation();
}

void woodcutterAxe::onUpdate() {
  gameObject().setLocalRotation(TPSControl::cuttingDone ? eng::Quat::euler(swingAngles) : rest_);
}

void woodcutterAxe::OnMeleeDamage() {
  if (auto* tree = target.get()) tree->hit();
}

ENG_COMPONENT(woodcutterAxe) {
  t.field("target", &woodcutterAxe::target);
  t.field("swingAngles", &woodcutterAxe::swingAngles);
  t.op("OnMeleeDamage", &woodcutterAxe::OnMeleeDamage);
  t.check([](const woodcutterAxe& c, eng::CheckReport& r) {
    r.require("target", static_cast<bool>(c.target));
  });
}
