// A joint holds two bodies together at a point, within its turning limits, until it lets go.
#include <cmath>

#include "engine/physics/joint.h"
#include "physics_fixture.h"

namespace {

class JointTest : public test::PhysicsTest {
 protected:
  // Two boxes in free fall's absence, `lead` 2 m ahead of `tail`, joined between them.
  eng::GameObject* tail = nullptr;
  eng::GameObject* lead = nullptr;
  eng::Joint* joint = nullptr;

  void build(bool leadKinematic) {
    physics.setGravity({0, 0, 0});
    tail = &body("Tail", {0, 5, 0});
    lead = &body("Lead", {0, 5, 2}, leadKinematic);
    joint = &tail->addComponent<eng::Joint>();
    joint->anchor = {0, 0, 1};
    joint->connect(*lead->getComponent<eng::RigidBody>(), {0, 0, -1});
  }
  // Where the two anchors are apart, in metres.
  float gap() const {
    const eng::Vec3 a = tail->position() + tail->rotation() * joint->anchor;
    const eng::Vec3 b = lead->position() + lead->rotation() * joint->connectedAnchor;
    return eng::distance(a, b);
  }
};

TEST_F(JointTest, TheTailFollowsTheLeadAtTheJoint) {
  build(false);
  frames(1);
  EXPECT_TRUE(joint->connected());
  lead->getComponent<eng::RigidBody>()->setVelocity({0, 0, 5});
  frames(50);
  EXPECT_GT(tail->position().z, 1.5f);  // pulled along, though only the lead was pushed
  EXPECT_LT(gap(), 0.05f);
  // Turned sideways the lead swings the tail round behind it.
  lead->getComponent<eng::RigidBody>()->setVelocity({4, 0, 0});
  frames(50);
  EXPECT_LT(gap(), 0.05f);
}

TEST_F(JointTest, TheYawStaysWithinTheJackKnifeLimit) {
  build(true);
  joint->yawLimit = 60;
  frames(1);
  auto* rb = tail->getComponent<eng::RigidBody>();
  float most = 0;
  for (int i = 0; i < 100; ++i) {
    if (i % 10 == 0) rb->setAngularVelocity({0, 3, 0});  // keeps trying to fold round
    frames(1);
    most = std::max(most, std::fabs(joint->yawAngle()));
  }
  EXPECT_GT(most, 45.0f);
  EXPECT_LT(most, 64.0f);
  EXPECT_LT(gap(), 0.1f);
}

TEST_F(JointTest, LetsGoWhenDisconnectedOrEitherSideGoes) {
  build(false);
  frames(1);
  joint->disconnect();
  EXPECT_FALSE(joint->connected());
  lead->getComponent<eng::RigidBody>()->setVelocity({0, 0, 5});
  frames(25);
  EXPECT_NEAR(tail->position().z, 0.0f, 0.01f);  // left behind
  // Joined again, then the lead's object switched off and destroyed: the joint lets go, and the
  // world steps on.
  joint->connect(*lead->getComponent<eng::RigidBody>(), {0, 0, -1});
  frames(1);
  EXPECT_TRUE(joint->connected());
  lead->setActive(false);
  frames(1);
  EXPECT_FALSE(joint->connected());
  w.destroy(*lead);
  frames(5);
  EXPECT_FALSE(joint->connected());
  // And the joint's own object going away takes the joint with it.
  lead = &body("Lead 2", {0, 5, 2});
  joint->connect(*lead->getComponent<eng::RigidBody>(), {0, 0, -1});
  frames(1);
  EXPECT_TRUE(joint->connected());
  w.destroy(*tail);
  frames(5);
}

}  // namespace
