/*
 * Builds small scenes by hand and compares what rays and overlap volumes report with positions
 * that follow from the box sizes. The scenes come from the PhysicsTest helpers and the questions
 * go straight to physics; frames() is called only in the last test, so a query has to see
 * colliders that were just added, moved or resized. That last test goes past the engine's queries
 * and works on the Bullet objects themselves.
 */
#include "engine/physics/bullet_access.h"
#include "physics_fixture.h"

using eng::Vec3;

namespace {

class Queries : public test::PhysicsTest {
 protected:
  eng::MeshCollider& meshGround() {
    auto& g = w.createObject("Road");
    auto& m = g.addComponent<eng::MeshCollider>();
    m.setMesh(eng::MeshCollider::groundPlane(20, 20, 4));
    return m;
  }
};

TEST_F(Queries, RaycastDownOntoAGroundMeshHitsIt) {
  auto& m = meshGround();
  auto hit = physics.raycast({1, 10, 2}, {0, -1, 0}, 50);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &m);
  EXPECT_EQ(hit->rigidBody, nullptr);
  EXPECT_TRUE(eng::approxEqual(hit->point, {1, 0, 2}));
  EXPECT_TRUE(eng::approxEqual(hit->normal, {0, 1, 0}));
  EXPECT_NEAR(hit->distance, 10, 1e-4);
  EXPECT_FALSE(physics.raycast({1, 10, 2}, {0, -1, 0}, 9.5f)) << "out of reach";
  EXPECT_FALSE(physics.raycast({30, 10, 2}, {0, -1, 0}, 50)) << "beside the mesh";
  // A raised and scaled ground follows its object.
  m.gameObject().setPosition({0, 2, 0});
  // No step runs between the move and the ray. Along x the hit at 15 lies at 15 / 2 = 7.5 on the
  // unscaled mesh; the y scale stays 1, so the height comes from the position alone.
  m.gameObject().setLocalScale({2, 1, 2});
  hit = physics.raycast({15, 10, 0}, {0, -1, 0}, 50);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 2, 1e-4);
}

// The ray passes three things in one column: the box top at 6.5, the zone top at 3 + 1 = 4 and the
// road at 0. Each query changes the filter so that a different one is the nearest.
TEST_F(Queries, RaysSkipTriggersUnlessAskedAndFilterByLayer) {
  meshGround();
  auto& z = zone("Zone", {0, 3, 0}, {2, 2, 2});
  auto& box = body("Box", {0, 6, 0}, true);
  box.getComponent<eng::BoxCollider>()->layer = 5;
  auto hit = physics.raycast({0, 10, 0}, {0, -1, 0}, 50);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "Box");
  EXPECT_EQ(hit->rigidBody, box.getComponent<eng::RigidBody>());
  EXPECT_NEAR(hit->distance, 3.5f, 1e-4);

  eng::QueryFilter noLayer5;
  noLayer5.layerMask = ~(1u << 5);
  hit = physics.raycast({0, 10, 0}, {0, -1, 0}, 50, noLayer5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "Road");

  eng::QueryFilter withTriggers;
  withTriggers.hitTriggers = true;
  withTriggers.ignore = box.getComponent<eng::RigidBody>();
  hit = physics.raycast({0, 10, 0}, {0, -1, 0}, 50, withTriggers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, z.getComponent<eng::BoxCollider>());
  EXPECT_NEAR(hit->point.y, 4, 1e-4);
}

TEST_F(Queries, RotatedShapesMatchTheEngineRotation) {
  auto& bar = w.createObject("Bar");
  auto& c = bar.addComponent<eng::BoxCollider>();
  c.size = {6, 0.2f, 0.2f};
  bar.setEulerAngles({0, 0, 30});
  Vec3 axis = bar.right();  // the bar's long axis in world space
  auto hit = physics.raycast({2, 10, 0}, {0, -1, 0}, 50);
  ASSERT_TRUE(hit);
  // The centre line rises tan 30 = 0.577 per metre, so 1.155 at x = 2. The half thickness of 0.1
  // is measured across the bar; straight up it is 0.1 / cos 30 = 0.115, which puts the top at
  // about 1.270.
  float expected = axis.y / axis.x * 2 + 0.1f / axis.x;  // top face above x = 2
  EXPECT_NEAR(hit->point.y, expected, 1e-3);
  // An offset centre is in the object's own space.
  c.center = {0, 0, 5};
  c.refresh();
  Vec3 p = bar.transformPoint({0, 0, 5});
  hit = physics.raycast(p + Vec3(0, 10, 0), {0, -1, 0}, 50);
  // Turning about z leaves (0, 0, 5) where it is, and the bar is 0.2 thick in z, so the ray meets
  // it only if the new centre was taken up.
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.z, p.z, 1e-4);
}

TEST_F(Queries, OverlapSphereAndBoxReturnWhatTheyTouch) {
  auto& g = ground();
  auto& a = body("A", {0, 0.5f, 0}, true);
  auto& b = body("B", {3, 0.5f, 0}, true);
  auto& z = zone("Zone", {0, 1, 0}, {1, 1, 1});
  using V = std::vector<eng::Collider*>;
  auto* ga = g.getComponent<eng::BoxCollider>();
  auto* ca = a.getComponent<eng::BoxCollider>();
  auto* cb = b.getComponent<eng::BoxCollider>();
  auto* cz = z.getComponent<eng::BoxCollider>();
  EXPECT_EQ(physics.overlapSphere({0, 0.5f, 0}, 0.2f), (V{ca}));
  // The lists are compared in order, here the order in which the objects were created.
  EXPECT_EQ(physics.overlapSphere({0, 0.5f, 0}, 1.0f), (V{ga, ca}));
  eng::QueryFilter triggers;
  triggers.hitTriggers = true;
  EXPECT_EQ(physics.overlapSphere({0, 1.05f, 0}, 0.1f, triggers), (V{ca, cz}));
  EXPECT_EQ(physics.overlapBox({1.5f, 2, 0}, {2, 0.5f, 0.5f}), (V{}));
  // Read as half extents, 2 gives x from -0.5 to 3.5, enough for A and B; y from 0.3 to 0.7 stays
  // clear of the ground.
  EXPECT_EQ(physics.overlapBox({1.5f, 0.5f, 0}, {2, 0.2f, 0.2f}), (V{ca, cb}));
  // Turned 90 degrees the long box no longer reaches B.
  EXPECT_EQ(physics.overlapBox({0, 0.5f, 0}, {2, 0.2f, 0.2f}, eng::Quat::euler(0, 90, 0)), (V{ca}));
  EXPECT_TRUE(physics.overlapSphere({0, 0, 0}, -1).empty());
}

TEST_F(Queries, EngineSideAccessMapsBulletObjectsBack) {
  auto& box = body("Box", {0, 2, 0});
  auto& rb = *box.getComponent<eng::RigidBody>();
  btRigidBody* bt = eng::physics::bulletBody(rb);  // joins the world on demand
  ASSERT_NE(bt, nullptr);
  EXPECT_EQ(eng::physics::rigidBodyOf(bt), &rb);
  EXPECT_EQ(eng::physics::colliderOf(bt, 0), box.getComponent<eng::BoxCollider>());
  EXPECT_NE(eng::physics::bulletWorld(physics), nullptr);
  EXPECT_EQ(bt->getBroadphaseHandle()->m_collisionFilterGroup, eng::physics::kGroupBody);
  auto& z = zone("Zone", {0, 0, 0}, {1, 1, 1});
  frames(1);
  // A wheel-style ray through the Bullet world with the solid mask passes through triggers.
  btCollisionWorld::ClosestRayResultCallback ray(btVector3(0, 0.4f, 0), btVector3(0, -5, 0));
  // Bullet checks the filter both ways, the ray's group against the object's mask and the object's
  // group against the ray's mask, so both are set.
  ray.m_collisionFilterGroup = eng::physics::kGroupQuery;
  ray.m_collisionFilterMask = eng::physics::kSolidMask;
  eng::physics::bulletWorld(physics)->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
  EXPECT_FALSE(ray.hasHit());
  (void)z;
}

}  // namespace
