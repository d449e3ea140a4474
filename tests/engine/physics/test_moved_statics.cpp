// Static colliders follow their objects only when those (or their ancestors) are moved: the world
// notes each moved object once, and physics looks below it. Moves while bodies move every step,
// moved parents, rescaled parents, objects moved and then destroyed before the step, and the
// islands of bodies that rest on statics.
#include "physics_fixture.h"

namespace {

class MovedStatics : public test::PhysicsTest {
 protected:
  // A static 2 m box at `p` (optionally under `parent`).
  eng::GameObject& wall(const std::string& name, eng::Vec3 p, eng::GameObject* parent = nullptr) {
    auto& o = w.createObject(name, parent);
    o.setPosition(p);
    o.addComponent<eng::BoxCollider>().size = {2, 2, 2};
    return o;
  }
  // The name of the first solid thing straight down from high above (x, z), and its top.
  std::pair<std::string, float> below(float x, float z) {
    auto hit = physics.raycast({x, 50, z}, {0, -1, 0}, 100);
    if (!hit) return {"", 0};
    return {hit->collider->gameObject().name(), hit->point.y};
  }
};

}  // namespace

TEST_F(MovedStatics, MovedStaticFollowsWhileABodyMovesEveryStep) {
  ground();
  auto& a = wall("A", {0, 1, 0});
  wall("B", {10, 1, 0});
  auto& mover = body("Mover", {-10, 5, -10}, true);
  frames(1);
  for (int i = 0; i < 3; ++i) {
    mover.setPosition({-10 + static_cast<float>(i), 5, -10});  // something moves every step
    frames(1);
  }
  EXPECT_EQ(below(0, 0).first, "A");
  a.setPosition({5, 1, 0});
  frames(1);
  EXPECT_EQ(below(0, 0).first, "Ground");
  EXPECT_EQ(below(5, 0).first, "A");
  EXPECT_NEAR(below(5, 0).second, 2, 1e-3);
  EXPECT_EQ(below(10, 0).first, "B");
  // A query right after a move sees it, with no step in between.
  a.setPosition({-5, 3, 0});
  EXPECT_EQ(below(-5, 0).first, "A");
  EXPECT_NEAR(below(-5, 0).second, 4, 1e-3);
}

TEST_F(MovedStatics, MovedParentCarriesItsChildrensCollidersAndRescalingReshapesThem) {
  ground();
  auto& block = w.createObject("Block");
  auto& left = wall("Left", {-3, 1, 0}, &block);
  auto& deep = w.createObject("Deep", &left);
  wall("Right", {3, 1, 0}, &deep);
  frames(1);
  EXPECT_EQ(below(3, 0).first, "Right");
  block.setPosition({0, 0, 20});
  frames(1);
  EXPECT_EQ(below(-3, 0).first, "Ground");
  EXPECT_EQ(below(-3, 20).first, "Left");
  EXPECT_EQ(below(3, 20).first, "Right");
  // Turning the parent half round swaps the two sides.
  block.setEulerAngles({0, 180, 0});
  frames(1);
  EXPECT_EQ(below(3, 20).first, "Left");
  EXPECT_EQ(below(-3, 20).first, "Right");
  // Doubling the parent's scale doubles the boxes (tops at 4) and their distances.
  block.setLocalScale({2, 2, 2});
  frames(1);
  EXPECT_EQ(below(6, 20).first, "Left");
  EXPECT_NEAR(below(6, 20).second, 4, 1e-3);
  EXPECT_EQ(below(-6, 20).first, "Right");
  // Reparenting without keeping the world pose moves it too.
  left.setParent(nullptr, false);
  frames(1);
  EXPECT_EQ(below(-3, 0).first, "Left");
}

TEST_F(MovedStatics, ObjectMovedThenDestroyedBeforeTheStepIsForgotten) {
  ground();
  auto& a = wall("A", {0, 1, 0});
  auto& parent = w.createObject("P");
  auto& b = wall("B", {4, 1, 0}, &parent);
  frames(1);
  a.setPosition({1, 1, 0});
  b.setPosition({5, 1, 0});
  parent.setPosition({0, 0, 1});
  w.destroy(a);
  w.destroy(parent);
  w.flushDestroys();
  frames(2);  // the moved list held them; nothing of them is touched now (ASan would tell)
  EXPECT_EQ(below(1, 0).first, "Ground");
  EXPECT_EQ(physics.colliderCount(), 1u);
}

TEST_F(MovedStatics, StaticMovedUnderABodyRidesWithIt) {
  ground();
  auto& a = wall("A", {0, 1, 0});
  auto& carrier = body("Carrier", {10, 5, 0}, true);
  frames(1);
  a.setParent(&carrier);
  a.setLocalPosition({3, -2, 0});
  frames(1);
  EXPECT_EQ(below(0, 0).first, "Ground");
  ASSERT_EQ(below(13, 0).first, "A");
  EXPECT_NE(a.getComponent<eng::BoxCollider>()->attachedRigidBody(), nullptr);
  carrier.setPosition({5, 5, 0});
  frames(1);
  EXPECT_EQ(below(8, 0).first, "A");
  EXPECT_EQ(below(13, 0).first, "Ground");
}

TEST_F(MovedStatics, BodiesRestingOnStaticsAmongThemSettleAndSleepAlike) {
  // Two identical stacks, one with many statics around it: the islands are the bodies' own.
  ground();
  for (int i = 0; i < 200; ++i)
    wall("Post", {-15.0f + static_cast<float>(i % 20) * 1.5f, 1, 12 + static_cast<float>(i / 20)});
  auto& a = body("A", {-5, 0.5f, 0});
  auto& a2 = body("A2", {-5, 1.5f, 0});
  auto& b = body("B", {5, 0.5f, 0});
  auto& b2 = body("B2", {5, 1.5f, 0});
  frames(200);
  EXPECT_NEAR(a.position().y, b.position().y, 1e-4);
  EXPECT_NEAR(a2.position().y, b2.position().y, 1e-4);
  EXPECT_NEAR(a2.position().y, 1.5f, 0.05);
}
