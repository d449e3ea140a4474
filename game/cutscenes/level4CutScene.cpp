/*
 * Waits once after being enabled, then shows the level and lets GameManager start play.
 */
#include "game/cutscenes/level4CutScene.h"

#include "game/level/GameManager.h"

void level4CutScene::onEnable() {
  invoke("gotoGame", 2.5);
}

void level4CutScene::gotoGame() {
  // The level is active by the time gotoTrailer runs.
  level4->setActive(true);
  GameManager::instance->gotoTrailer();
}

ENG_COMPONENT(level4CutScene) {
  t.field("level4", &level4CutScene::level4);
  t.op("gotoGame", &level4CutScene::gotoGame);
  t.check([](const level4CutScene& c, eng::CheckReport& r) {
    r.require("level4", static_cast<bool>(c.level4));
  });
}
