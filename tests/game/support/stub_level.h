// A level controller with just the objects that the hand-over and completion steps switch, for
// tests of the level objects and scripted scenes. Its object stays inactive, so the level start
// does not run; the controller is installed as GameManager.instance by hand.
#pragma once

#include "engine/platform/platform_services.h"
#include "game/level/GameManager.h"

namespace gametest {

struct StubLevel {
  eng::World& w;
  eng::PlatformServices services;
  eng::GameObject& holder;
  GameManager* gm;
  eng::GameObject* rccCam;
  eng::GameObject* truckSingle;
  eng::GameObject* trailerTruck;
  eng::GameObject* successPanel;
  eng::GameObject* confetti;

  explicit StubLevel(eng::World& world)
      : w(world), services(world, ""), holder(world.createObject("GameManager")) {
    eng::TypeRegistry::global().resetStatics();
    holder.setActive(false);
    gm = &holder.addComponent<GameManager>();
    auto off = [&](const char* name) {
      auto& o = w.createObject(name);
      o.setActive(false);
      return &o;
    };
    rccCam = off("RccCam");
    truckSingle = off("TruckSingle");
    trailerTruck = off("TrailerTruck");
    successPanel = off("SuccessPanel");
    confetti = off("Confetti");
    gm->rcc_cam = rccCam;
    gm->truck_Single = truckSingle;
    gm->My_Taxi_Oil = {trailerTruck};
    gm->position_Taxi_Oil = {off("Start0")};
    gm->levelsOil = {off("LevelOil0")};
    gm->gameplayCanvas = off("GameplayCanvas");
    gm->rccCanvas = off("RccCanvas");
    gm->success_panel = successPanel;
    gm->confetti_part = confetti;
    GameManager::instance = gm;
  }
  // Play started with the solo truck (gotoTruck) or the truck and trailer (gotoTrailer).
  bool soloTruck() const { return truckSingle->activeSelf() && rccCam->activeSelf(); }
  bool trailer() const { return trailerTruck->activeSelf() && rccCam->activeSelf(); }
  bool completed() const { return successPanel->activeSelf(); }
};

}  // namespace gametest
