/*
 * Turns a blade's trigger contact into an OnMeleeDamage message, filtered by the touched object's
 * name and, for the main axe, by the flag that TPSControl opens and closes.
 */
#include "game/objectives/BladeControl.h"

#include "engine/physics/collider.h"
#include "game/objectives/TPSControl.h"

bool BladeControl::isCuttable(std::string_view name) {
  // A fragment may sit anywhere in the name, so "palm" also matches "old_palm_03".
  for (std::string_view f : kCuttable)
    if (name.find(f) != std::string_view::npos) return true;
  return false;
}

void BladeControl::onTriggerEnter(eng::Collider& other) {
  bool cuttable = isCuttable(other.gameObject().name());
  if (gameObject().name() == kMainAxe) {
    // The flag is read but not cleared here, so one open window can serve several contacts.
    if (!TPSControl::cuttingDone || !cuttable) return;
    world().sendMessage(gameObject(), "OnMeleeDamage");
    mainSource->playOneShot(hitSound);
  } else if (cuttable) {
    world().broadcastMessage(gameObject(), "OnMeleeDamage");
  }
}

ENG_COMPONENT(BladeControl) {
  t.field("backSource", &BladeControl::backSource);
  t.field("mainSource", &BladeControl::mainSource);
  t.field("hitSound", &BladeControl::hitSound);
  t.check([](const BladeControl& c, eng::CheckReport& r) {
    // Other blades play no sound, so only the main axe must have these fields.
    if (c.gameObject().name() == BladeControl::kMainAxe) {
      r.require("mainSource", static_cast<bool>(c.mainSource));
      r.require("hitSound", !c.hitSound.empty());
    }
    bool volume = false;
    // One trigger among the object's colliders is enough.
    for (auto* col : c.gameObject().getComponents<eng::Collider>())
      volume = volume || col->isTrigger;
    if (!volume) r.fail("", "a blade needs a trigger volume on its object");
  });
}
