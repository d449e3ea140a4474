/*
 * Hides two canvases when enabled and, through one timed call, restores them and exchanges the
 * cut-scene object for the level object.
 */
#include "game/cutscenes/level9CutSceneFirst.h"

void level9CutSceneFirst::onEnable() {
  gameplayCanvas->setActive(false);
  mainCanvas->setActive(false);
  invoke("gotoGame", 4);
}

// Runs under the name registered below. The cut-scene is switched off before the level is switched
// on.
void level9CutSceneFirst::gotoGame() {
  gameplayCanvas->setActive(true);
  mainCanvas->setActive(true);
  level9CutScene->setActive(false);
  level9->setActive(true);
}

ENG_COMPONENT(level9CutSceneFirst) {
  t.field("dummyCam", &level9CutSceneFirst::dummyCam);
  t.field("gameplayCanvas", &level9CutSceneFirst::gameplayCanvas);
  t.field("mainCanvas", &level9CutSceneFirst::mainCanvas);
  t.field("level9", &level9CutSceneFirst::level9);
  t.field("level9CutScene", &level9CutSceneFirst::level9CutScene);
  t.op("gotoGame", &level9CutSceneFirst::gotoGame);
  // Covers the four handles that the steps dereference; dummyCam may stay unset.
  t.check([](const level9CutSceneFirst& c, eng::CheckReport& r) {
    r.require("gameplayCanvas", static_cast<bool>(c.gameplayCanvas));
    r.require("mainCanvas", static_cast<bool>(c.mainCanvas));
    r.require("level9", static_cast<bool>(c.level9));
    r.require("level9CutScene", static_cast<bool>(c.level9CutScene));
  });
}
