/*
 * Steps through camera and character objects by timed calls, each step scheduling the next by its
 * registered name, and ends by handing control to GameManager.
 */
#include "game/cutscenes/level3CutScene.h"

#include "game/level/GameManager.h"

// The first shot only waits: firstCamera is not switched on here and must already be active.
void level3CutScene::onEnable() {
  invoke("secondStep", 2.5);
}

void level3CutScene::secondStep() {
  firstCamera->setActive(false);
  secondCamera->setActive(true);
  invoke("thirdStep", 2.5);
}

// The second camera goes off before the character and its camera come on.
void level3CutScene::thirdStep() {
  secondCamera->setActive(false);
  man->setActive(true);
  cameraMan->setActive(true);
  invoke("forthStep", 2.5);
}

void level3CutScene::forthStep() {
  // The level is activated before GameManager starts play in it, and this object goes off last.
  level3->setActive(true);
  GameManager::instance->gotoTrailer();
  gameObject().setActive(false);
}

ENG_COMPONENT(level3CutScene) {
  t.field("firstCamera", &level3CutScene::firstCamera);
  t.field("secondCamera", &level3CutScene::secondCamera);
  t.field("man", &level3CutScene::man);
  t.field("cameraMan", &level3CutScene::cameraMan);
  t.field("level3", &level3CutScene::level3);
  t.op("secondStep", &level3CutScene::secondStep);
  t.op("thirdStep", &level3CutScene::thirdStep);
  t.op("forthStep", &level3CutScene::forthStep);
  t.check([](const level3CutScene& c, eng::CheckReport& r) {
    r.require("firstCamera", static_cast<bool>(c.firstCamera));
    r.require("secondCamera", static_cast<bool>(c.secondCamera));
    r.require("man", static_cast<bool>(c.man));
    r.require("cameraMan", static_cast<bool>(c.cameraMan));
    r.require("level3", static_cast<bool>(c.level3));
  });
}
