/*
 * The trigger holds the vehicle and the countdown, and the blows counted by hit release both. The
 * two halves meet in held_, hits_ and the handle to the vehicle that was caught.
 */
#include "game/objectives/fallenTree.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "game/level/TimeController.h"

void fallenTree::onTriggerEnter(eng::Collider& other) {
  eng::GameObject& vehicle = other.gameObject();
  // held_ is never reset, so a second collider of the vehicle or a later entry cannot start the
  // scene again.
  if (held_ || !vehicle.compareTag("Player")) return;
  held_ = true;
  vehicle_ = &vehicle;
  if (auto* body = vehicle.getComponent<eng::RigidBody>()) body->setKinematic(true);
  TimeController::isGamePaused = true;
  for (auto& o : scene) o->setActive(true);
  if (auto* box = gameObject().getComponent<eng::BoxCollider>()) box->setEnabled(false);
  log("tree across the road");
}

void fallenTree::hit() {
  // Blows that land before the vehicle is held or after the trunk broke are dropped. With
  // hitsToBreak at 3, blows 1 and 2 return below and the third clears the road.
  if (!blocking()) return;
  ++hits_;
  log("tree hit " + std::to_string(hits_));
  if (hits_ < hitsToBreak) return;
  tree->setActive(false);
  logs->setActive(true);
  for (auto& o : scene) o->setActive(false);
  // The vehicle may be gone by now; the countdown resumes either way.
  if (auto* v = vehicle_.get())
    if (auto* body = v->getComponent<eng::RigidBody>()) body->setKinematic(false);
  TimeController::isGamePaused = false;
  log("road cleared");
}

ENG_COMPONENT(fallenTree) {
  t.field("tree", &fallenTree::tree);
  t.field("logs", &fallenTree::logs);
  t.field("scene", &fallenTree::scene);
  t.field("chopButton", &fallenTree::chopButton);
  t.field("hitsToBreak", &fallenTree::hitsToBreak);
  t.op("hit", &fallenTree::hit);
  t.check([](const fallenTree& c, eng::CheckReport& r) {
    r.require("tree", static_cast<bool>(c.tree));
    r.require("logs", static_cast<bool>(c.logs));
    if (c.hitsToBreak < 1) r.fail("hitsToBreak", "at least one blow breaks the trunk");
    auto* box = c.gameObject().getComponent<eng::BoxCollider>();
    if (!box || !box->isTrigger) r.fail("tree", "the tree needs a trigger volume in front of it");
  });
}
