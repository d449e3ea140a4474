/*
 * Plays a refuelling scene in timed steps that undo one another: refuelStart switches on the
 * particles and the camera that AfterRefueling switches off, and gotoGame brings back the canvases
 * that onEnable hid. The steps are linked by the names given to invoke, which are registered as
 * operations at the bottom.
 */
#include "game/cutscenes/level2CutSceneFirst.h"

#include "engine/animation/animator.h"
#include "engine/physics/box_collider.h"

namespace {
// The object must carry an animator. The check below demands one on oilParticles and cover, the
// two objects passed in.
eng::Animator& animatorOf(const eng::Handle<eng::GameObject>& o) {
  return eng::Handle<eng::Animator>(o->getComponent<eng::Animator>()).deref();
}
}  // namespace

void level2CutSceneFirst::onEnable() {
  gameplayCanvas->setActive(false);
  mainCanvas->setActive(false);
  invoke("refuelStart", 4);
}

void level2CutSceneFirst::refuelStart() {
  oilParticles->setActive(true);
  dummyCam->setActive(true);
  // The particle object is made active first, then its animator is enabled.
  animatorOf(oilParticles).setEnabled(true);
  animatorOf(cover).play("truckCover");
  // Nothing in this class enables the collider again.
  eng::Handle<eng::BoxCollider>(gameObject().getComponent<eng::BoxCollider>())->setEnabled(false);
  invoke("AfterRefueling", 11);
}

void level2CutSceneFirst::AfterRefueling() {
  oilParticles->setActive(false);
  dummyCam->setActive(false);
  // Replaces the truckCover state one second before the playable level appears.
  animatorOf(cover).play("New State");
  invoke("gotoGame", 1);
}

void level2CutSceneFirst::gotoGame() {
  gameplayCanvas->setActive(true);
  mainCanvas->setActive(true);
  // The cut-scene goes off before the level comes on, so this method never leaves both active
  // together.
  level2CutScene->setActive(false);
  level2->setActive(true);
}

ENG_COMPONENT(level2CutSceneFirst) {
  t.field("dummyCam", &level2CutSceneFirst::dummyCam);
  t.field("oilParticles", &level2CutSceneFirst::oilParticles);
  t.field("cover", &level2CutSceneFirst::cover);
  t.field("gameplayCanvas", &level2CutSceneFirst::gameplayCanvas);
  t.field("mainCanvas", &level2CutSceneFirst::mainCanvas);
  t.field("level2", &level2CutSceneFirst::level2);
  t.field("level2CutScene", &level2CutSceneFirst::level2CutScene);
  t.op("refuelStart", &level2CutSceneFirst::refuelStart);
  t.op("AfterRefueling", &level2CutSceneFirst::AfterRefueling);
  t.op("gotoGame", &level2CutSceneFirst::gotoGame);
  t.check([](const level2CutSceneFirst& c, eng::CheckReport& r) {
    r.require("dummyCam", static_cast<bool>(c.dummyCam));
    // A failed require ends the condition early, so an unset handle is not dereferenced by the
    // animator lookup.
    if (r.require("oilParticles", static_cast<bool>(c.oilParticles)) &&
        !c.oilParticles->getComponent<eng::Animator>())
      r.fail("oilParticles", "needs an animation controller");
    if (r.require("cover", static_cast<bool>(c.cover)) && !c.cover->getComponent<eng::Animator>())
      r.fail("cover", "needs an animation controller");
    r.require("gameplayCanvas", static_cast<bool>(c.gameplayCanvas));
    r.require("mainCanvas", static_cast<bool>(c.mainCanvas));
    r.require("level2", static_cast<bool>(c.level2));
    r.require("level2CutScene", static_cast<bool>(c.level2CutScene));
    // The lookup uses the component's own object because refuelStart disables the collider there.
    if (!c.gameObject().getComponent<eng::BoxCollider>())
      r.fail("level2CutScene", "the component's object needs a box collider");
  });
}
