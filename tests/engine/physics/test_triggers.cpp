/*
 * Drops, moves, disables and destroys colliders around trigger zones and checks which enter, stay
 * and exit events reach each side, and after which step. Hits components log what they hear; a
 * test runs the world on with frames() or tick() and compares the logs with the exact list it
 * expects. Several tests start from settleInZone(), which leaves a sleeping box inside a zone,
 * because stays have to go on for a body at rest. The expected counts rest on one frame of
 * frames() being one step of 0.02 s.
 */
#include "physics_fixture.h"

using eng::Vec3;
using test::Hits;

namespace {

class Triggers : public test::PhysicsTest {
 protected:
  // A box dropped into a 4 m trigger standing on the ground, left to settle.
  void settleInZone() {
    ground();
    zoneObj = &zone("Zone", {0, 2, 0}, {4, 4, 4});
    // The underside of the box starts at 4.5, half a metre above the top of the zone, so the enter
    // comes during the fall and not at the start.
    boxObj = &body("Box", {0, 5, 0});
    zoneHits = &zoneObj->addComponent<Hits>();
    boxHits = &boxObj->addComponent<Hits>();
    // 150 steps are 3 s. The fall of 4.5 m takes about 0.96 s, which leaves some 2 s for the box
    // to go to sleep.
    frames(150);
    ASSERT_EQ(boxHits->count("enter"), 1);
    ASSERT_EQ(boxHits->count("exit"), 0);
    ASSERT_TRUE(boxObj->getComponent<eng::RigidBody>()->isSleeping())
        << "the box should have come to rest";
  }

  eng::GameObject* zoneObj = nullptr;
  eng::GameObject* boxObj = nullptr;
  Hits* zoneHits = nullptr;
  Hits* boxHits = nullptr;
};

TEST_F(Triggers, BodyComingToRestGetsOneEnterThenAStayEveryStep) {
  settleInZone();
  // Enter first, then nothing but stays, one per step, on both sides.
  auto seen = boxHits->triggers();
  EXPECT_EQ(seen.front(), "enter Zone");
  EXPECT_EQ(zoneHits->log.front(), "enter Box");
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], "stay Zone");
  EXPECT_EQ(boxHits->count("hit"), 1);  // it landed on the ground once
  boxHits->clear();
  zoneHits->clear();
  frames(10);
  // The whole log is compared, not just triggers(), so a second landing on the ground would show
  // up here too.
  EXPECT_EQ(boxHits->log, std::vector<std::string>(10, "stay Zone"));
  EXPECT_EQ(zoneHits->log, std::vector<std::string>(10, "stay Box"));
  EXPECT_FLOAT_EQ(boxHits->stepSeen, 0.02f);  // code inside a step sees the step as its frame time
  // Both objects hear the overlap, but it counts as one pair.
  EXPECT_EQ(physics.triggerOverlapCount(), 1u);
}

TEST_F(Triggers, KinematicInsideTheTriggerKeepsTheStays) {
  settleInZone();
  auto& rb = *boxObj->getComponent<eng::RigidBody>();
  Vec3 at = boxObj->position();
  rb.setKinematic(true);
  boxHits->clear();
  frames(20);
  // Going kinematic must not break the overlap and form it again: an exit or a second enter would
  // stand in this log.
  EXPECT_EQ(boxHits->log, std::vector<std::string>(20, "stay Zone"));
  EXPECT_EQ(boxObj->position(), at);
  EXPECT_EQ(rb.velocity(), Vec3::zero());
}

TEST_F(Triggers, KinematicFreezesWhereItStandsAndReleaseLetsItFall) {
  auto& o = body("Box", {0, 10, 0});
  auto& rb = *o.getComponent<eng::RigidBody>();
  frames(10);
  EXPECT_LT(rb.velocity().y, -1.0f);
  rb.setKinematic(true);
  Vec3 at = o.position();
  // The speed is gone as soon as the switch is made, before any step runs.
  EXPECT_EQ(rb.velocity(), Vec3::zero());
  frames(25);
  EXPECT_EQ(o.position(), at);
  rb.setKinematic(false);
  frames(10);
  // Ten steps that update the speed first and the position second fall 9.81 * 0.02 * 0.02 * 55 =
  // 0.216 m, just past the 0.2 asked for.
  EXPECT_LT(o.position().y, at.y - 0.2f);
  EXPECT_LT(rb.velocity().y, -1.0f);
  // Had the speed from before the freeze come back, this would be about -3.9 instead of -1.96.
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 0.1f);  // falls again from rest
}

TEST_F(Triggers, AtTimeScaleOneHundredthAStepEvery120Frames) {
  w.setTimeScale(0.01f);
  std::vector<int> stepFrames;
  for (int f = 1; f <= 360; ++f) {
    auto before = physics.stepCount();
    // A frame brings 0.01 / 60 s of game time, so a step of 0.02 s is full after 120 frames. What
    // is left over has to carry from frame to frame, without rounding that moves a step to frame
    // 121.
    w.tick(1.0 / 60);
    if (physics.stepCount() != before) stepFrames.push_back(f);
  }
  EXPECT_EQ(stepFrames, (std::vector<int>{120, 240, 360}));
  w.setTimeScale(0);
  frames(100);
  EXPECT_EQ(physics.stepCount(), 3u);
}

TEST_F(Triggers, DestroyedTriggerColliderFiresNothingMore) {
  settleInZone();
  zoneHits->clear();
  boxHits->clear();
  // The collider is only marked here and goes at the end of the frame. The mark alone must silence
  // it: the step in between gives no stay, and just the box hears the exit.
  w.destroy(*zoneObj->getComponent<eng::BoxCollider>());
  frames(1);  // the step still runs before the end-of-frame destroy: nothing is reported
  EXPECT_TRUE(zoneHits->log.empty());
  EXPECT_EQ(boxHits->log, (std::vector<std::string>{"exit Zone"}));
  frames(20);
  EXPECT_TRUE(zoneHits->log.empty());
  EXPECT_EQ(boxHits->log, (std::vector<std::string>{"exit Zone"}));
  EXPECT_EQ(physics.triggerOverlapCount(), 0u);
}

// The parking-bay pattern: a stay handler destroys its own trigger in a frame of several steps.
class DestroyOwnTriggerOnThirdStay : public eng::Component {
 public:
  int stays = 0;
  void onTriggerStay(eng::Collider&) override {
    // The test is for equality, so destroy() is called once even if further stays arrive; the
    // count would then show them.
    if (++stays == 3) world().destroy(*gameObject().getComponent<eng::BoxCollider>());
  }
};

TEST_F(Triggers, StayHandlerDestroyingItsTriggerHearsNoMoreInTheSameFrame) {
  settleInZone();
  auto& bay = zoneObj->addComponent<DestroyOwnTriggerOnThirdStay>();
  boxHits->clear();
  w.console().clear();
  // The marked trigger is still there for steps four to ten, since the destroy waits for the end
  // of the frame. Those seven steps must stay silent.
  w.tick(0.2);  // ten steps in one frame
  EXPECT_EQ(bay.stays, 3);
  EXPECT_EQ(boxHits->count("stay"), 3);
  EXPECT_EQ(boxHits->count("exit"), 1);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(w.console().lines().empty()) << w.console().lines().front();
}

// One way for a collider to leave an overlap without moving, and the way back. triggerSideLeaves
// says whose collider is handed to both functions, and so which log must hear the exit.
struct LeaveCase {
  const char* name;
  bool triggerSideLeaves;
  void (*leave)(eng::Collider& c);
  void (*back)(eng::Collider& c);
};

class LeavingWhileOverlapping : public Triggers, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingWhileOverlapping, TheRemainingSideHearsOneExitAtOnce) {
  const LeaveCase& lc = GetParam();
  settleInZone();
  zoneHits->clear();
  boxHits->clear();
  auto& leaver = lc.triggerSideLeaves ? *zoneObj->getComponent<eng::BoxCollider>()
                                      : *boxObj->getComponent<eng::BoxCollider>();
  Hits& stays = lc.triggerSideLeaves ? *boxHits : *zoneHits;
  Hits& goes = lc.triggerSideLeaves ? *zoneHits : *boxHits;
  const std::string leaverName = lc.triggerSideLeaves ? "Zone" : "Box";
  lc.leave(leaver);
  EXPECT_EQ(stays.log, (std::vector<std::string>{"exit " + leaverName}));  // before any step
  frames(5);
  EXPECT_EQ(stays.log, (std::vector<std::string>{"exit " + leaverName}));
  // The side that left is told nothing, not even about its own exit.
  EXPECT_TRUE(goes.log.empty());
  EXPECT_EQ(physics.triggerOverlapCount(), 0u);
  // Coming back is a new overlap.
  lc.back(leaver);
  stays.clear();
  goes.clear();
  // Two steps give one event each: the first the enter, the second a stay. An enter and a stay in
  // the same step would make this fail.
  frames(2);
  EXPECT_EQ(stays.count("enter"), 1);
  EXPECT_EQ(stays.count("stay"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, LeavingWhileOverlapping,
    ::testing::Values(LeaveCase{"TriggerDisabled", true,
                                [](eng::Collider& c) { c.setEnabled(false); },
                                [](eng::Collider& c) { c.setEnabled(true); }},
                      LeaveCase{"TriggerObjectDeactivated", true,
                                [](eng::Collider& c) { c.gameObject().setActive(false); },
                                [](eng::Collider& c) { c.gameObject().setActive(true); }},
                      LeaveCase{"BodyColliderDisabled", false,
                                [](eng::Collider& c) { c.setEnabled(false); },
                                [](eng::Collider& c) { c.setEnabled(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Triggers, DestroyingTheBodyObjectGivesTheTriggerOneExit) {
  settleInZone();
  zoneHits->clear();
  w.destroy(*boxObj);
  frames(3);
  EXPECT_EQ(zoneHits->log, (std::vector<std::string>{"exit Box"}));
}

TEST_F(Triggers, NoEventsWithoutARigidBodyOnEitherSide) {
  auto& a = zone("A", {0, 0, 0}, {2, 2, 2});
  auto& b = w.createObject("B");
  // B is solid while A and C are triggers, and the three overlap, so trigger with trigger and
  // trigger with solid are both covered.
  b.addComponent<eng::BoxCollider>();
  auto& c = zone("C", {0.5f, 0, 0}, {2, 2, 2});
  auto& ha = a.addComponent<Hits>();
  auto& hb = b.addComponent<Hits>();
  auto& hc = c.addComponent<Hits>();
  frames(5);
  EXPECT_TRUE(ha.log.empty());
  EXPECT_TRUE(hb.log.empty());
  EXPECT_TRUE(hc.log.empty());
}

TEST_F(Triggers, ChildColliderReportsToItsObjectAndToTheBodysObject) {
  ground();
  auto& z = zone("Zone", {0, 0.5f, 5}, {2, 1, 2});
  auto& bus = w.createObject("Bus");
  // The boxes hang 0.1 above the ground, so with gravity off no friction slows the bus.
  bus.setPosition({0, 0.6f, 0});
  auto& rb = bus.addComponent<eng::RigidBody>();
  rb.useGravity = false;
  auto& front = w.createObject("Front", &bus);
  front.setLocalPosition({0, 0, 1});
  front.addComponent<eng::BoxCollider>();
  auto& back = w.createObject("Back", &bus);
  back.setLocalPosition({0, 0, -1});
  back.addComponent<eng::BoxCollider>();
  auto& hz = z.addComponent<Hits>();
  auto& hbus = bus.addComponent<Hits>();
  auto& hfront = front.addComponent<Hits>();
  auto& hback = back.addComponent<Hits>();
  frames(1);
  // The two child colliders share the one body of their parent.
  EXPECT_EQ(physics.bodyCount(), 1u);
  EXPECT_EQ(front.getComponent<eng::BoxCollider>()->attachedRigidBody(), &rb);
  rb.setVelocity({0, 0, 4});
  // The zone spans z from 4 to 6. At 4 m/s the front box enters after 2.5 / 4 = 0.63 s and the
  // back one leaves after 7.5 / 4 = 1.88 s, inside the 2 s that run here.
  frames(100);  // drives through the zone: the front enters first, then the back
  EXPECT_EQ(hfront.count("enter"), 1);
  EXPECT_EQ(hfront.count("exit"), 1);
  EXPECT_EQ(hback.count("enter"), 1);
  EXPECT_EQ(hbus.count("enter"), 2);  // once per child collider
  EXPECT_EQ(hbus.count("exit"), 2);
  EXPECT_EQ(hz.log.front(), "enter Front");
  EXPECT_EQ(hz.count("enter Back"), 1);
  EXPECT_NEAR(front.position().z, 1 + 4.0f * 100 * 0.02f, 0.05f);  // children ride with the body
}

TEST_F(Triggers, TriggerMovedOntoARestingBodyByItsTransform) {
  ground();
  auto& box = body("Box", {0, 0.5f, 0});
  auto& z = zone("Zone", {10, 1, 0}, {3, 3, 3});
  auto& hb = box.addComponent<Hits>();
  frames(100);
  EXPECT_TRUE(hb.triggers().empty());
  // Only the transform changes, and the box has been lying still, so the step has to find the new
  // overlap by itself.
  z.setPosition({0, 1, 0});
  frames(1);
  EXPECT_EQ(hb.triggers(), (std::vector<std::string>{"enter Zone"}));
  z.setPosition({10, 1, 0});
  frames(1);
  EXPECT_EQ(hb.triggers(), (std::vector<std::string>{"enter Zone", "exit Zone"}));
}

class Thrower : public eng::Component {
 public:
  void onTriggerEnter(eng::Collider&) override { throw std::runtime_error("bad enter"); }
};

TEST_F(Triggers, AThrowingHandlerIsOneConsoleLineAndOthersStillHear) {
  auto& z = zone("Zone", {0, 0, 0}, {4, 4, 4});
  auto& b = body("Box", {0, 0, 0});
  b.getComponent<eng::RigidBody>()->useGravity = false;
  // Thrower is added before Hits on the same object: its exception must stop neither the next
  // component nor the other side.
  z.addComponent<Thrower>();
  auto& hz = z.addComponent<Hits>();
  auto& hb = b.addComponent<Hits>();
  frames(1);
  ASSERT_EQ(w.console().size(), 1u);
  EXPECT_EQ(w.console().lines()[0], "error: component.onTriggerEnter on \"Zone\": bad enter");
  EXPECT_EQ(hz.log, (std::vector<std::string>{"enter Box"}));
  EXPECT_EQ(hb.log, (std::vector<std::string>{"enter Zone"}));
}

TEST_F(Triggers, DisabledComponentsHearNothing) {
  auto& z = zone("Zone", {0, 0, 0}, {4, 4, 4});
  auto& b = body("Box", {0, 0, 0});
  b.getComponent<eng::RigidBody>()->useGravity = false;
  auto& hz = z.addComponent<Hits>();
  hz.setEnabled(false);
  auto& hb = b.addComponent<Hits>();
  frames(3);
  EXPECT_TRUE(hz.log.empty());
  // One enter and two stays. Disabling a component on the zone silences that component, not the
  // overlap.
  EXPECT_EQ(hb.log.size(), 3u);
}

}  // namespace
