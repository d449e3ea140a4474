/*
 * Ends a level with a cut scene when the player's vehicle enters the trigger. It swaps the playing
 * objects for the cut-scene ones in a single call, then schedules gotoComplete, which reports the
 * level as completed to GameManager. The shared GameManager instance must therefore exist before
 * the trigger is entered.
 */
#include "game/cutscenes/cutSceneHandler.h"

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "game/level/GameManager.h"
#include "game/menu/MainMenu_Manager.h"

void cutSceneHandler::onTriggerEnter(eng::Collider& other) {
  // Other colliders, such as traffic, must not end the level.
  if (!other.gameObject().compareTag("Player")) return;
  if (sewerage)
    eng::Handle<eng::Animator>(sewerage->getComponent<eng::Animator>())->setEnabled(true);
  cutScene->setActive(true);
  parkCube->setActive(true);
  playerTruck->setActive(false);
  if (playerTrucksingle) playerTrucksingle->setActive(false);
  if (greenSprites) greenSprites->setActive(false);
  GameManager::instance->confetti_part->setActive(true);
  // The delay lets the cut scene play before completion is reported. When level_Index is 1 nothing
  // is scheduled here, but gotoComplete is also registered as an operation and can be called by
  // name.
  if (MainMenu_Manager::level_Index != 1) invoke("gotoComplete", 7.5);
}

void cutSceneHandler::gotoComplete() {
  log("cut scene complete");
  GameManager::instance->level_completed();
}

ENG_COMPONENT(cutSceneHandler) {
  t.field("cutScene", &cutSceneHandler::cutScene);
  t.field("parkCube", &cutSceneHandler::parkCube);
  t.field("playerTrucksingle", &cutSceneHandler::playerTrucksingle);
  t.field("playerTruck", &cutSceneHandler::playerTruck);
  t.field("sewerage", &cutSceneHandler::sewerage);
  t.field("greenSprites", &cutSceneHandler::greenSprites);
  t.op("gotoComplete", &cutSceneHandler::gotoComplete);
  t.check([](const cutSceneHandler& c, eng::CheckReport& r) {
    r.require("cutScene", static_cast<bool>(c.cutScene));
    r.require("parkCube", static_cast<bool>(c.parkCube));
    r.require("playerTruck", static_cast<bool>(c.playerTruck));
    // sewerage is optional, but once set it needs an Animator, because the trigger enables it.
    if (c.sewerage && !c.sewerage->getComponent<eng::Animator>())
      r.fail("sewerage", "needs an animation controller");
    auto* col = c.gameObject().getComponent<eng::Collider>();
    if (!col || !col->isTrigger) r.fail("cutScene", "the handler's object needs a trigger volume");
  });
}
