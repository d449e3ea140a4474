// The end-of-level cut-scene trigger.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/physics/box_collider.h"
#include "game/cutscenes/cutSceneHandler.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/support/frames.h"
#include "game/support/stub_level.h"

namespace {
// Members are built in declaration order, and level and root both need w, so w has to stay first.
// The constructor wires all the handler's references and then ticks one frame, so the handler has
// started before a test calls onTriggerEnter by hand; no body has to move through the trigger.
struct Ending {
  eng::World w;
  gametest::StubLevel level{w};
  eng::GameObject& root = w.createObject("EndTrigger");
  cutSceneHandler* h;
  eng::GameObject *scene, *cube, *truck, *single, *green;
  eng::Animator* sewer;
  eng::BoxCollider* truckCol;
  Ending() {
    root.addComponent<eng::BoxCollider>().isTrigger = true;
    h = &root.addComponent<cutSceneHandler>();
    auto mk = [&](const char* n, bool on) {
      auto& o = w.createObject(n);
      o.setActive(on);
      return &o;
    };
    scene = mk("Scene", false);
    cube = mk("ParkCube", false);
    truck = mk("PlayerTruck", true);
    single = mk("TruckSingle", true);
    green = mk("Green", true);
    auto* sewerObj = mk("Sewerage", true);
    sewer = &sewerObj->addComponent<eng::Animator>();
    // Off beforehand, so that finding it enabled later proves the handler did it.
    sewer->setEnabled(false);
    h->cutScene = scene;
    h->parkCube = cube;
    h->playerTruck = truck;
    h->playerTrucksingle = single;
    h->greenSprites = green;
    h->sewerage = sewerObj;
    truckCol = &truck->addComponent<eng::BoxCollider>();
    // The handler reacts to this tag; the last test sends in a collider tagged "car1" and nothing
    // happens.
    truck->setTag("Player");
    w.tick(gametest::kFrame);
  }
};
}  // namespace

TEST(cutSceneHandler, ShowsTheSceneAndCompletesAfterSevenAndAHalfSeconds) {
  Ending e;
  MainMenu_Manager::level_Index = 3;
  e.h->onTriggerEnter(*e.truckCol);
  EXPECT_TRUE(e.sewer->enabled());
  EXPECT_TRUE(e.scene->activeSelf() && e.cube->activeSelf());
  EXPECT_FALSE(e.truck->activeSelf() || e.single->activeSelf() || e.green->activeSelf());
  EXPECT_TRUE(e.level.confetti->activeSelf());
  double t = gametest::runUntil(e.w, [&] { return e.level.completed(); });
  // A call can fall due between two frames and is seen on the next one, hence a tolerance of one
  // and a half frames.
  EXPECT_NEAR(t, 7.5, 1.5 / 60);
}

TEST(cutSceneHandler, AtLevelOneItNeverCompletesByItself) {
  Ending e;
  MainMenu_Manager::level_Index = 1;
  e.h->onTriggerEnter(*e.truckCol);
  EXPECT_TRUE(e.scene->activeSelf());
  EXPECT_TRUE(e.level.confetti->activeSelf());
  // Zero pending calls shows that no completion was scheduled at all, not merely one later than
  // the ten seconds run below.
  EXPECT_EQ(e.w.pendingDelayedCalls(), 0u);
  gametest::run(e.w, 10);
  EXPECT_FALSE(e.level.completed());
}

TEST(cutSceneHandler, ReEnteringSchedulesASecondCompletionAndOthersPassThrough) {
  Ending e;
  MainMenu_Manager::level_Index = 2;
  auto& car = e.w.createObject("Car");
  car.setTag("car1");
  auto& carCol = car.addComponent<eng::BoxCollider>();
  e.h->onTriggerEnter(carCol);
  EXPECT_FALSE(e.scene->activeSelf());
  e.h->onTriggerEnter(*e.truckCol);
  gametest::run(e.w, 1);
  e.h->onTriggerEnter(*e.truckCol);
  EXPECT_EQ(e.w.pendingDelayedCalls(), 2u);
  // 1 + 6.6 = 7.6 s after the first entry, just past its 7.5 s. The second entry's completion is
  // due at 8.5 s of game time.
  gametest::run(e.w, 6.6);
  EXPECT_EQ(gametest::countLogged(e.w, "show win panel"), 1);
  // The level ended: time runs at 0.01, so the second completion comes 100 times later.
  gametest::run(e.w, 60);
  // Sixty real seconds at 0.01 are 0.6 game seconds, short of the one second between the two
  // completions; the next sixty bring the total to 1.2 and pass it.
  EXPECT_EQ(gametest::countLogged(e.w, "show win panel"), 1);
  gametest::run(e.w, 60);
  EXPECT_EQ(gametest::countLogged(e.w, "show win panel"), 2);
}
