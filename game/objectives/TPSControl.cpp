/*
 * Plays the axe animations and times the shared cutting flag through a chain of delayed calls:
 * CutTree schedules SetCut, which schedules ReSetCut. The animator is fetched at start, before a
 * chop can use it.
 */
#include "game/objectives/TPSControl.h"

bool TPSControl::cuttingDone = false;

void TPSControl::onStart() {
  animComp = gameObject().getComponent<eng::Animator>();
}

void TPSControl::CutTree() {
  animComp->play("TreeCut");
  cuttingDone = true;
  invoke("SetCut", 0.7);
}

void TPSControl::SetCut() {
  log("set cut on now");
  // Set again because another character's ReSetCut may have closed the shared window since CutTree
  // opened it.
  cuttingDone = true;
  invoke("ReSetCut", 0.4);
}

void TPSControl::ReSetCut() {
  cuttingDone = false;
}

void TPSControl::StopCutting() {
  animComp->play("Grounded");
}

ENG_COMPONENT(TPSControl) {
  t.op("CutTree", &TPSControl::CutTree);
  t.op("SetCut", &TPSControl::SetCut);
  t.op("ReSetCut", &TPSControl::ReSetCut);
  t.op("StopCutting", &TPSControl::StopCutting);
  t.staticField("cuttingDone", &TPSControl::cuttingDone);
  t.check([](const TPSControl& c, eng::CheckReport& r) {
    r.require("animComp", c.gameObject().getComponent<eng::Animator>() != nullptr);
  });
}
