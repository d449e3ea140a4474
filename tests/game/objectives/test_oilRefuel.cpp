// The fuel station's timeline and the level-2 refuelling opening's.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "game/cutscenes/level2CutSceneFirst.h"
#include "game/level/TimeController.h"
#include "game/objectives/oilRefuel.h"
#include "game/support/frames.h"
#include "game/support/stub_level.h"

using gametest::run;

namespace {

// A fuel station and a truck tagged as the player, wired by hand. There is no PhysicsWorld, so the
// tests call onTriggerEnter themselves. Members are initialised in the order they are declared: w
// has to stay first, because the level and the objects are created in it, and each object has to
// precede its components.
struct Station {
  eng::World w;
  gametest::StubLevel level{w};
  eng::GameObject& root = w.createObject("FuelStation");
  eng::BoxCollider& volume = root.addComponent<eng::BoxCollider>();
  oilRefuel& station = root.addComponent<oilRefuel>();
  eng::GameObject& truck = w.createObject("Truck");
  eng::RigidBody& body = truck.addComponent<eng::RigidBody>();
  eng::BoxCollider& truckCol = truck.addComponent<eng::BoxCollider>();
  eng::Animator *cover, *oil, *display;
  eng::GameObject *cam, *oilObj, *displayObj, *green, *fill, *exit;

  Station() {
    volume.isTrigger = true;
    truck.setTag("Player");
    // Away from both the filling place and the exit, so the position checks can only pass if the
    // station moves the truck.
    truck.setPosition({3, 0, 3});
    auto off = [&](const char* n) {
      auto& o = w.createObject(n);
      o.setActive(false);
      return &o;
    };
    cam = off("DummyCam");
    oilObj = off("Oil");
    oil = &oilObj->addComponent<eng::Animator>();
    // Disabled here, like the display's below, so that the arrival checks see the station switch
    // them on.
    oil->setEnabled(false);
    displayObj = off("RefuelImage");
    display = &displayObj->addComponent<eng::Animator>();
    display->setEnabled(false);
    auto& coverObj = w.createObject("Cover");
    cover = &coverObj.addComponent<eng::Animator>();
    green = &w.createObject("Green");
    fill = &w.createObject("Fill");
    // The two places differ in position and in heading, so a truck put at the wrong one, or moved
    // without being turned, is noticed.
    fill->setPosition({10, 0, 20});
    fill->setEulerAngles({0, 90, 0});
    exit = &w.createObject("Exit");
    exit->setPosition({10, 0, 40});
    exit->setEulerAngles({0, 180, 0});
    station.dummyCam = cam;
    station.oilParticles = oilObj;
    station.refuelImage = displayObj;
    station.cover = &coverObj;
    station.green = green;
    station.position = fill;
    station.position1 = exit;
    // One frame with everything wired, before a test sends its first event.
    w.tick(gametest::kFrame);
  }
};

}  // namespace

TEST(oilRefuel, OnlyThePlayerStartsItAndTheStationStaysArmedOtherwise) {
  Station s;
  s.truck.setTag("car1");
  s.station.onTriggerEnter(s.truckCol);
  EXPECT_TRUE(s.volume.enabled());
  EXPECT_FALSE(s.cam->activeSelf());
  // No delayed call waits either, so a wrong tag leaves no part of the timeline to run later.
  EXPECT_EQ(s.w.pendingDelayedCalls(), 0u);
}

TEST(oilRefuel, FrozenFromArrivalToDepartureAndCompletedAtTwelveSeconds) {
  Station s;
  s.station.onTriggerEnter(s.truckCol);
  // Arrival.
  EXPECT_TRUE(s.oilObj->activeSelf() && s.cam->activeSelf() && s.displayObj->activeSelf());
  EXPECT_FALSE(s.green->activeSelf());
  EXPECT_TRUE(s.oil->enabled() && s.display->enabled());
  EXPECT_TRUE(s.body.isKinematic);
  EXPECT_TRUE(eng::approxEqual(s.truck.position(), {10, 0, 20}));
  EXPECT_TRUE(eng::approxEqual(s.truck.rotation(), eng::Quat::euler(0, 90, 0)));
  EXPECT_EQ(s.station.player.get(), &s.truck);
  EXPECT_EQ(s.cover->currentState(), "truckCover");
  EXPECT_FALSE(s.volume.enabled());  // one-shot
  // Held until 11 s, and the level timer is never held by the station.
  double departed = gametest::runUntil(s.w, [&] {
    EXPECT_FALSE(TimeController::isGamePaused);
    return !s.body.isKinematic;
  });
  // The tolerance is 25 ms, one and a half frames at 60 a second.
  EXPECT_NEAR(departed, 11, 1.5 / 60);
  EXPECT_FALSE(s.oilObj->activeSelf() || s.cam->activeSelf() || s.displayObj->activeSelf());
  EXPECT_EQ(s.cover->currentState(), "New State");
  EXPECT_TRUE(eng::approxEqual(s.truck.position(), {10, 0, 40}));
  EXPECT_TRUE(eng::approxEqual(s.truck.rotation(), eng::Quat::euler(0, 180, 0)));
  EXPECT_TRUE(s.level.confetti->activeSelf());
  EXPECT_FALSE(s.level.completed());
  double done = gametest::runUntil(s.w, [&] { return s.level.completed(); });
  // The second wait counts from its own start, so the two are added: about 11 s to the departure
  // and 1 s more to the completion.
  EXPECT_NEAR(departed + done, 12, 1.5 / 60);
  EXPECT_TRUE(gametest::logged(s.w, "fg"));
}

TEST(oilRefuel, ValidatorWantsTheAnimatedObjectsAndATriggerBox) {
  Station s;
  eng::CheckReport ok;
  // Runs the component type's own rules on the live object, with no scene file involved.
  s.station.type()->check(s.station, ok);
  EXPECT_TRUE(ok.ok());
  s.volume.isTrigger = false;
  s.station.cover = s.green;  // no animation controller there
  eng::CheckReport bad;
  s.station.type()->check(s.station, bad);
  // One entry for each of the two faults made above: the box that is no trigger and the cover
  // without an animator.
  EXPECT_EQ(bad.entries().size(), 2u);
}

// The opening's delays run in game time while the waits are measured in unscaled seconds. At a
// scale of 0.5 the steps at 4, 15 and 16 s are therefore expected after 8, 30 and 32 s.
TEST(level2CutSceneFirst, RefuellingOpeningHandsOverAtSixteenSeconds) {
  for (float scale : {1.0f, 0.5f}) {
    eng::World w;
    w.setTimeScale(scale);
    auto off = [&](const char* n, bool on = false) {
      auto& o = w.createObject(n);
      o.setActive(on);
      return &o;
    };
    auto *gameplay = off("GameplayCanvas", true), *mainC = off("MainCanvas", true),
         *lvl = off("Level2"), *cam = off("DummyCam"), *oilObj = off("Oil");
    auto* oil = &oilObj->addComponent<eng::Animator>();
    oil->setEnabled(false);
    auto* coverObj = off("Cover", true);
    auto* cover = &coverObj->addComponent<eng::Animator>();
    // Created inactive so that the opening cannot begin until every field is set; activating it
    // below starts the sequence.
    auto* root = off("Level2CutScene");
    auto& box = root->addComponent<eng::BoxCollider>();
    auto& c = root->addComponent<level2CutSceneFirst>();
    c.dummyCam = cam;
    c.oilParticles = oilObj;
    c.cover = coverObj;
    c.gameplayCanvas = gameplay;
    c.mainCanvas = mainC;
    c.level2 = lvl;
    c.level2CutScene = root;
    root->setActive(true);
    // No tick comes between the activation and this check, so both canvases have to be hidden at
    // once.
    EXPECT_FALSE(gameplay->activeSelf() || mainC->activeSelf());
    double t = gametest::runUntil(w, [&] { return oilObj->activeSelf(); });
    EXPECT_NEAR(t, 4 / scale, 1.5 / 60);
    EXPECT_TRUE(cam->activeSelf() && oil->enabled());
    EXPECT_EQ(cover->currentState(), "truckCover");
    EXPECT_FALSE(box.enabled());
    t += gametest::runUntil(w, [&] { return !oilObj->activeSelf(); });
    EXPECT_NEAR(t, 15 / scale, 1.5 / 60);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_EQ(cover->currentState(), "New State");
    // The cutscene's picture is gone at 15 s, but the controls stay hidden for the last second,
    // until the level itself is shown.
    EXPECT_FALSE(gameplay->activeSelf());
    t += gametest::runUntil(w, [&] { return lvl->activeSelf(); });
    EXPECT_NEAR(t, 16 / scale, 1.5 / 60);
    EXPECT_TRUE(gameplay->activeSelf() && mainC->activeSelf());
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(w.pendingDelayedCalls(), 0u);
  }
}
