// Passenger stops and the end point, on a real vehicle entering real trigger volumes: both stop
// timelines step by step, the end point's once-only sequence and its release long after the level
// completed, and a vehicle driven by the inputs into a stop 50 m ahead.
#include <gtest/gtest.h>

#include "driving_level.h"
#include "engine/input/input.h"
#include "game/objectives/end_point.h"
#include "game/objectives/pick_drop_point.h"
#include "packages/vehicle/vehicle_look.h"

using test::DrivingLevel;

namespace {

// A stop around the standing bus, the next stop waiting inactive.
struct StopLevel : DrivingLevel {
  pick_drop_point* stop = nullptr;
  eng::GameObject* waiting = nullptr;
  eng::GameObject* fade = nullptr;
  eng::GameObject* next = nullptr;
  // Moment of the entry, from which the rows count their seconds; -1 until enter() has run.
  double t0 = -1;

  // handover goes into drop_ and picks the timeline: true releases the vehicle and hands over to
  // the next stop, false is the last stop, which completes the level and keeps the vehicle frozen.
  // start() has to come first, since the bus and the gauge are used below.
  StopLevel(bool handover, bool withFade) {
    start();
    next = obj("next stop", false).get();
    auto& s = w.createObject("stop 1", root);
    // The volume lies around the bus, so it stays inactive until a test shows it; otherwise the
    // entry could happen while the fields are still being set.
    s.setActive(false);
    s.setPosition(bus->position());
    auto& box = s.addComponent<eng::BoxCollider>();
    box.isTrigger = true;
    box.size = {8, 5, 16};
    s.addComponent<eng::Renderer>();
    obj("sign", true, &s);
    obj("arrow", true, &s);
    stop = &s.addComponent<pick_drop_point>();
    waiting = obj("waiting", false).get();
    stop->StandPasengers = waiting;
    if (withFade) fade = obj("fade", false).get();
    // Stays null without a fade, which lets the handover tests cover a stop that has no fade
    // camera.
    stop->fadecamera = fade;
    stop->currentpoint = &s;
    stop->nextpoint = next;
    stop->drop_ = handover;
    // Half full, so that emptying it at the handover can be seen.
    gauge->fillAmount = 0.5f;
  }
  // Activates the stop around the bus and runs until the bus has entered it.
  void enter() {
    stop->gameObject().setActive(true);
    while (count("123") == 0) w.tick(kFrame);
    t0 = now();
  }
};

// The state expected at one moment of a stop's timeline. riding stands for the first entry of
// pickedObjects, frozen for a kinematic body, and current and next for the two stop objects being
// active.
struct Row {
  double at;  // seconds after the entry
  bool paused, fade, waiting, riding, frozen, current, next, done;
};

void expectRow(StopLevel& l, const Row& r) {
  // Runs on to a moment counted from the entry and never back, so a test has to list its rows in
  // rising order of time.
  l.runTo(l.t0 + r.at);
  SCOPED_TRACE("at " + std::to_string(r.at) + " s");
  EXPECT_EQ(TimeController::isGamePaused, r.paused);
  if (l.fade) {
    EXPECT_EQ(l.fade->activeSelf(), r.fade);
  }
  EXPECT_EQ(l.waiting->activeSelf(), r.waiting);
  EXPECT_EQ(l.rules->pickedObjects[0]->activeSelf(), r.riding);
  EXPECT_EQ(l.kinematic(), r.frozen);
  EXPECT_EQ(l.stop->gameObject().activeSelf(), r.current);
  EXPECT_EQ(l.next->activeSelf(), r.next);
  // done covers two signs of completion, the console line written exactly once and the success
  // panel shown.
  EXPECT_EQ(l.count("complete"), r.done ? 1 : 0);
  EXPECT_EQ(l.gm->success_panel->activeSelf(), r.done);
}

}  // namespace

TEST(PassengerStop, StartShowsTheWaitingPassengersAndRegistersTheStop) {
  StopLevel l(true, true);
  l.stop->gameObject().setActive(true);
  l.w.tick(DrivingLevel::kFrame);
  EXPECT_TRUE(l.waiting->activeSelf());
  // The static instance has to point to this stop once it has started.
  EXPECT_EQ(pick_drop_point::instance.get(), l.stop);
}

TEST(PassengerStop, EntryHoldsTheTimerHidesTheMarkerAndFreezesTheVehicle) {
  StopLevel l(true, true);
  l.enter();
  EXPECT_TRUE(TimeController::isGamePaused);
  EXPECT_TRUE(l.kinematic());
  EXPECT_FALSE(l.stop->gameObject().getComponent<eng::Renderer>()->enabled());
  for (auto* child : l.stop->gameObject().children()) EXPECT_FALSE(child->activeSelf());
  auto& lines = l.w.console().lines();
  auto it = std::find(lines.begin(), lines.end(), "123");
  ASSERT_NE(it, lines.end());
  // The line after "123" is read below, so it has to exist first; it holds the name of the stop's
  // object.
  ASSERT_NE(it + 1, lines.end());
  EXPECT_EQ(*(it + 1), "stop 1");
}

// The parameter says whether the stop has a fade camera. The same rows have to hold either way, so
// a missing fade must not shift or drop any other step.
class HandoverTimeline : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Fade, HandoverTimeline, ::testing::Values(true, false),
                         [](const auto& i) { return i.param ? "WithFade" : "WithoutFade"; });

TEST_P(HandoverTimeline, ReleasesAtFourHandsOverAtFourPointTwoAndRunsTheTimerAtFourPointFive) {
  StopLevel l(true, GetParam());
  l.enter();
  // Read right after the entry, when the timer is already held, so later readings can be compared
  // with it exactly.
  const float held = l.timeLeft();
  // The rows stand on both sides of each change, which pins its time down without asking for an
  // exact frame. The vehicle is still frozen at 3.95 and free at 4.10; the stops have not changed
  // at 4.15 and have at 4.30; the timer is held at 4.45 and runs at 4.55.
  const Row rows[] = {
      // at    paused fade  wait   ride   frozen current next  done
      {0.25, true, false, true, false, true, true, false, false},
      {0.75, true, true, true, false, true, true, false, false},
      {1.25, true, true, false, true, true, true, false, false},
      {3.95, true, true, false, true, true, true, false, false},
      {4.10, true, true, false, true, false, true, false, false},
      {4.15, true, true, false, true, false, true, false, false},
      {4.30, true, true, false, true, false, false, true, false},
      {4.45, true, true, false, true, false, false, true, false},
      {4.55, false, false, false, true, false, false, true, false},
      {8.00, false, false, false, true, false, false, true, false},
  };
  for (const Row& r : rows) {
    expectRow(l, r);
    if (r.at < 4.45) {
      EXPECT_FLOAT_EQ(l.timeLeft(), held) << "timer ran at " << r.at;
    }
    if (r.at >= 4.3) {
      EXPECT_EQ(float(l.gauge->fillAmount), 0.0f);
    }
  }
  EXPECT_LT(l.timeLeft(), held);  // counting down again
  // Handing over to another stop must not count as winning the level.
  EXPECT_EQ(l.count("show win panel"), 0);
}

TEST(PassengerStop, LastStopHoldsTheTimerUntilFiveAndAHalfAndCompletesAtSixStillFrozen) {
  StopLevel l(false, true);
  l.enter();
  // Compared with a handover, the fade comes a second later, between 1.45 and 1.55, and the next
  // stop takes over near 5 s while the vehicle is still frozen. The timer's hold ends before the
  // completion: at 5.55 the pause is off, but done turns true only in the row at 6.05.
  const Row rows[] = {
      // at    paused fade  wait   ride   frozen current next  done
      {0.25, true, false, true, false, true, true, false, false},
      {1.25, true, false, false, true, true, true, false, false},
      {1.45, true, false, false, true, true, true, false, false},
      {1.55, true, true, false, true, true, true, false, false},
      {4.50, true, true, false, true, true, true, false, false},
      {4.95, true, true, false, true, true, true, false, false},
      {5.05, true, true, false, true, true, false, true, false},
      {5.45, true, true, false, true, true, false, true, false},
      {5.55, false, false, false, true, true, false, true, false},
      {5.95, false, false, false, true, true, false, true, false},
      {6.05, false, false, false, true, true, false, true, true},
  };
  for (const Row& r : rows) expectRow(l, r);
  EXPECT_EQ(l.count("show win panel"), 1);
  l.run(5);
  EXPECT_TRUE(l.kinematic());  // a last stop never releases the vehicle
}

TEST(PassengerStop, EnteringAgainRunsTheWholeSequenceAgain) {
  StopLevel l(true, false);
  l.enter();
  // Past the last step at 4.5 s, so nothing of the first run is left to mix with the second.
  l.runTo(l.t0 + 5);
  // The handover hid the stop's object: move the bus away, show the stop again, come back.
  const eng::Vec3 at = l.bus->position();
  // The box reaches 8 m from its centre along z, so 40 m takes the bus well clear of it.
  l.bus->setPosition(at + eng::Vec3{0, 0, 40});
  l.run(0.5);
  l.stop->gameObject().setActive(true);
  l.run(0.5);
  // Showing the stop again while the bus is away must not count as an entry; only the return below
  // does.
  EXPECT_EQ(l.count("123"), 1);
  l.bus->setPosition(at);
  l.run(0.5);
  EXPECT_EQ(l.count("123"), 2);
  EXPECT_TRUE(TimeController::isGamePaused);
  EXPECT_TRUE(l.kinematic());
}

TEST(PassengerStop, OtherCollidersPassThroughStopsAndEndPoints) {
  StopLevel l(true, true);
  // The bus is not the player this time: a traffic car.
  l.bus->setTag("car1");
  // Same place and size as the stop's box, so the car stands in both volumes and neither may react
  // to its tag.
  auto& endObj = l.trigger("end", "Untagged", l.bus->position(), {8, 5, 16});
  endObj.addComponent<end_point>();
  l.stop->gameObject().setActive(true);
  l.run(2);
  EXPECT_EQ(l.count("123"), 0);
  EXPECT_EQ(l.count("end--point"), 0);
  EXPECT_FALSE(end_point::success_);
  EXPECT_FALSE(TimeController::isGamePaused);
}

namespace {

// An end point laid around the standing bus, with the level's passengers already riding. It waits
// inactive until enter(), like the stop above. The defaults, mode 0 and level 1, are the passenger
// mode's first level.
struct EndLevel : DrivingLevel {
  end_point* end = nullptr;
  eng::GameObject* drop = nullptr;
  double t0 = -1;
  explicit EndLevel(int mode = 0, int level = 1) {
    start(mode, level);
    auto& e = trigger("end point", "Untagged", bus->position(), {8, 5, 16});
    e.setActive(false);
    end = &e.addComponent<end_point>();
    drop = obj("dropped passengers", false).get();
    end->pasngerdrop = drop;
    // Levels count from 1 and the list from 0: level 1 uses entry 0, level 2 entry 1.
    rules->pickedObjects.at(level - 1)->setActive(true);
    gauge->fillAmount = 0.7f;
  }
  void enter() {
    end->gameObject().setActive(true);
    while (count("end--point") == 0) w.tick(kFrame);
    t0 = now();
  }
};

}  // namespace

TEST(EndPoint, EntryRecordsSuccessFreezesOrbitsHidesControlsAndEmptiesTheGauge) {
  EndLevel l;
  l.enter();
  EXPECT_TRUE(end_point::success_);
  EXPECT_TRUE(TimeController::isGamePaused);
  EXPECT_TRUE(l.kinematic());
  // The orbiting camera takes over from the following one; only one of the two is on.
  EXPECT_TRUE(l.orbit->enabled());
  EXPECT_FALSE(l.follow->enabled());
  EXPECT_FALSE(l.gm->rcc_canvas_->activeSelf());
  EXPECT_EQ(float(l.gauge->fillAmount), 0.0f);
  // The collider and renderer are looked up only after one more frame, so their removal need not
  // show within the entry's own tick.
  l.w.tick(DrivingLevel::kFrame);
  EXPECT_EQ(l.end->gameObject().getComponent<eng::BoxCollider>(), nullptr);
  EXPECT_EQ(l.end->gameObject().getComponent<eng::Renderer>(), nullptr);
}

TEST(EndPoint, PassengersGetOffAtOneCompletesAtFourAndReleasesTwoHundredRealSecondsLater) {
  EndLevel l;
  l.enter();
  // Completion slows the game to a hundredth, so the release has to be timed on the real clock. It
  // is due 4 s after the entry at full speed plus 200 s slowed down, 204 s in all, and the loops
  // below check 0.1 s to either side.
  const double real0 = l.w.time().realtimeSinceStartup();
  l.runTo(l.t0 + 0.95);
  EXPECT_FALSE(l.gm->heart_->activeSelf());
  EXPECT_FALSE(l.drop->activeSelf());
  EXPECT_TRUE(l.rules->pickedObjects[0]->activeSelf());
  l.runTo(l.t0 + 1.05);
  EXPECT_TRUE(l.gm->heart_->activeSelf());
  EXPECT_TRUE(l.drop->activeSelf());
  EXPECT_FALSE(l.rules->pickedObjects[0]->activeSelf());
  l.runTo(l.t0 + 3.95);
  EXPECT_EQ(l.count("completekk"), 0);
  l.runTo(l.t0 + 4.05);
  EXPECT_EQ(l.count("completekk"), 1);
  EXPECT_EQ(l.count("show win panel"), 1);
  EXPECT_FLOAT_EQ(l.w.time().timeScale(), 0.01f);
  // 2 s of game time left at one hundredth of the speed: 200 s of real time.
  while (l.w.time().realtimeSinceStartup() - real0 < 203.9) l.w.tick(DrivingLevel::kFrame);
  EXPECT_TRUE(l.kinematic());
  while (l.w.time().realtimeSinceStartup() - real0 < 204.1) l.w.tick(DrivingLevel::kFrame);
  EXPECT_FALSE(l.kinematic());
  EXPECT_EQ(l.count("completekk"), 1);
}

// The bus leaves by 40 m and comes back, the same trip that starts a passenger stop again; here
// the second arrival must leave no trace.
TEST(EndPoint, FiresOnlyOnce) {
  EndLevel l;
  l.enter();
  l.run(0.5);
  l.bus->setPosition(l.bus->position() + eng::Vec3{0, 0, 40});
  l.run(0.5);
  l.bus->setPosition(l.bus->position() - eng::Vec3{0, 0, 40});
  l.run(0.5);
  EXPECT_EQ(l.count("end--point"), 1);
}

// Mode 1 keeps the control canvas on screen, yet the riders still get off after a second, this
// time entry 1 because the level is 2.
TEST(EndPoint, ControlsStayVisibleOutsideThePassengerMode) {
  EndLevel l(1, 2);
  l.enter();
  EXPECT_TRUE(l.gm->rcc_canvas_->activeSelf());
  l.runTo(l.t0 + 1.05);
  EXPECT_FALSE(l.rules->pickedObjects[1]->activeSelf());
}

TEST(EndPoint, SceneOperationsShowTheFadeAndHandTheVehicleBack) {
  EndLevel l;
  auto fade = l.obj("fade", false);
  l.end->fadecamera = fade;
  l.enter();
  // Called by name through the world, so renaming the method without its registered name fails
  // here.
  ASSERT_TRUE(l.w.callOperation(*l.end, "blackcam"));
  EXPECT_TRUE(fade->activeSelf());
  ASSERT_TRUE(l.w.callOperation(*l.end, "enableRcc"));
  // enableRcc undoes what the entry did: the following camera is back, the orbit is off and the
  // body moves again.
  EXPECT_FALSE(l.orbit->enabled());
  EXPECT_TRUE(l.follow->enabled());
  EXPECT_FALSE(l.kinematic());
}

TEST(Driving, ABusDrivenByTheInputsFromRestReachesAStopFiftyMetresAhead) {
  DrivingLevel l;
  eng::Input input(l.w);
  l.w.setService(&input);
  l.start();
  auto& s = l.w.createObject("stop ahead", l.root);
  s.setActive(false);
  // The box is 4 m deep, so its near face lies 48 m ahead of the bus's centre.
  s.setPosition(l.bus->position() + eng::Vec3{0, 1, 50});
  auto& box = s.addComponent<eng::BoxCollider>();
  box.isTrigger = true;
  box.size = {8, 4, 4};
  auto& stop = s.addComponent<pick_drop_point>();
  stop.StandPasengers = l.obj("waiting", false);
  stop.currentpoint = &s;
  stop.nextpoint = l.obj("next", false);
  stop.drop_ = true;
  s.setActive(true);
  // A second without throttle shows that the bus stands still by itself, so the drive that follows
  // is due to the input alone.
  l.run(1);
  EXPECT_LT(l.car->currentSpeedKmh, 0.5f);
  input.setThrottle(1);
  // The wait ends after 30 s even if the bus never arrives, so a failure reports where it stands.
  // A good run has to take less than 15 s.
  double start = l.now();
  while (l.count("123") == 0 && l.now() - start < 30) l.w.tick(DrivingLevel::kFrame);
  ASSERT_EQ(l.count("123"), 1) << "the bus never reached the stop; it stands at "
                               << eng::formatVec3(l.bus->position());
  EXPECT_LT(l.now() - start, 15);
  EXPECT_TRUE(l.kinematic());
  EXPECT_NEAR(l.bus->position().x, 0, 1.0f);  // drove straight
}

// The bus's doors open as it stops for the passengers and shut once they are aboard.
TEST(PassengerStop, OpensTheDoorsForBoardingAndShutsThemWhenAllAreAboard) {
  StopLevel l(true, false);
  auto& look = l.bus->addComponent<vehicle::VehicleLook>();
  l.enter();
  // The wish to open is checked at the entry, the door's actual opening only at 2 s, since the
  // doors may take time to move.
  EXPECT_TRUE(look.doorsWanted());
  l.runTo(l.t0 + 2);
  EXPECT_FLOAT_EQ(look.doorOpen, 1.0f);
  l.runTo(l.t0 + 4.3);  // the handover
  EXPECT_FALSE(look.doorsWanted());
}
