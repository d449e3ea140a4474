/*
 * Runs the refuelling as three steps chained by delayed calls: arrival, AfterRefueling, then
 * gotoComplete, 12 s after entry in all. The steps share the `player` handle, set on arrival, so
 * AfterRefueling depends on onTriggerEnter having run first.
 */
#include "game/objectives/oilRefuel.h"

#include "engine/animation/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "game/level/GameManager.h"

namespace {
// Passes the lookup's result through Handle::deref, so callers get a reference and make no null
// test of their own.
template <class C>
C& required(eng::GameObject& o) {
  return eng::Handle<C>(o.getComponent<C>()).deref();
}
}  // namespace

void oilRefuel::onTriggerEnter(eng::Collider& other) {
  eng::GameObject& truck = other.gameObject();
  if (!truck.compareTag("Player")) return;
  oilParticles->setActive(true);
  dummyCam->setActive(true);
  refuelImage->setActive(true);
  if (green) green->setActive(false);
  required<eng::Animator>(*oilParticles).setEnabled(true);
  required<eng::Animator>(*refuelImage).setEnabled(true);
  // The body turns kinematic before the move, so forces and its old speed do not carry the truck
  // off the filling spot.
  required<eng::RigidBody>(truck).setKinematic(true);
  truck.setPosition(position->position());
  truck.setEulerAngles(position->eulerAngles());
  // Delayed calls take no arguments, so the truck is remembered here for AfterRefueling.
  player = &truck;
  required<eng::Animator>(*cover).play("truckCover");
  // This is what makes the station fire once: the handler has no other guard against a second
  // entry.
  required<eng::BoxCollider>(gameObject()).setEnabled(false);
  invoke("AfterRefueling", 11);
}

void oilRefuel::AfterRefueling() {
  oilParticles->setActive(false);
  dummyCam->setActive(false);
  required<eng::Animator>(*cover).play("New State");
  refuelImage->setActive(false);
  eng::GameObject& truck = *player;
  required<eng::RigidBody>(truck).setKinematic(false);
  truck.setPosition(position1->position());
  truck.setEulerAngles(position1->eulerAngles());
  GameManager::instance->confetti_part->setActive(true);
  invoke("gotoComplete", 1);
}

void oilRefuel::gotoComplete() {
  log("fg");
  GameManager::instance->level_completed();
}

ENG_COMPONENT(oilRefuel) {
  t.field("dummyCam", &oilRefuel::dummyCam);
  t.field("oilParticles", &oilRefuel::oilParticles);
  t.field("position", &oilRefuel::position);
  t.field("position1", &oilRefuel::position1);
  t.field("refuelImage", &oilRefuel::refuelImage);
  t.field("player", &oilRefuel::player);
  t.field("cover", &oilRefuel::cover);
  t.field("green", &oilRefuel::green);
  t.op("AfterRefueling", &oilRefuel::AfterRefueling);
  t.op("gotoComplete", &oilRefuel::gotoComplete);
  t.check([](const oilRefuel& c, eng::CheckReport& r) {
    // The require test comes first, so an empty handle is reported and not dereferenced. `green`
    // has no check because arrival tests it before use.
    auto animated = [&](const char* name, const eng::Handle<eng::GameObject>& o) {
      if (r.require(name, static_cast<bool>(o)) && !o->getComponent<eng::Animator>())
        r.fail(name, "needs an animation controller");
    };
    r.require("dummyCam", static_cast<bool>(c.dummyCam));
    animated("oilParticles", c.oilParticles);
    r.require("position", static_cast<bool>(c.position));
    r.require("position1", static_cast<bool>(c.position1));
    animated("refuelImage", c.refuelImage);
    animated("cover", c.cover);
    // It has to be a box and not just some collider, because arrival switches off an
    // eng::BoxCollider by type.
    auto* box = c.gameObject().getComponent<eng::BoxCollider>();
    if (!box || !box->isTrigger) r.fail("position", "the station needs a box trigger volume");
  });
}
