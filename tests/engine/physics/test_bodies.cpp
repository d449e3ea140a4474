/*
 * Runs small scenes through the physics step and checks what the objects hear and where they end
 * up. Most tests build on the shared fixture: they place bodies, tick 0.02 s frames, then read
 * Hits logs, positions or raycasts. A few make worlds of their own, to compare two runs or to
 * control the order in which world and physics are created and destroyed. The validator and
 * registry tests mostly query the components' registered types instead of simulating.
 */
#include <cstring>

#include "engine/core/registry.h"
#include "engine/physics/capsule_collider.h"
#include "physics_fixture.h"

using eng::Vec3;
using test::Hits;

namespace {

class Bodies : public test::PhysicsTest {};

TEST_F(Bodies, TwoBodiesTouchingGiveOneCollisionEnterPerTouch) {
  auto& a = body("A", {-3, 0, 0});
  auto& b = body("B", {3, 0, 0});
  auto& ra = *a.getComponent<eng::RigidBody>();
  auto& rb = *b.getComponent<eng::RigidBody>();
  // Without gravity the two meet head on along x and nothing else disturbs them.
  ra.useGravity = rb.useGravity = false;
  auto& ha = a.addComponent<Hits>();
  auto& hb = b.addComponent<Hits>();
  // The facing sides are 5 m apart and A covers 0.08 m a frame, so they touch after about 63 of
  // the 100 frames.
  ra.setVelocity({4, 0, 0});
  frames(100);  // they meet, then drift on together, still touching
  EXPECT_EQ(ha.log, (std::vector<std::string>{"hit B"}));
  EXPECT_EQ(hb.log, (std::vector<std::string>{"hit A"}));
  EXPECT_EQ(ha.last.collider, b.getComponent<eng::BoxCollider>());
  EXPECT_EQ(ha.last.rigidBody, &rb);
  EXPECT_EQ(ha.last.thisCollider, a.getComponent<eng::BoxCollider>());
  EXPECT_NEAR(ha.last.normal.x, -1, 1e-3);  // from B towards A
  EXPECT_NEAR(hb.last.normal.x, 1, 1e-3);
  // Seen from A: its own 4 m/s less the 0 of B, as it was before the impact slowed A.
  EXPECT_NEAR(ha.last.relativeVelocity.x, 4, 0.2);
  EXPECT_EQ(&hb.last.gameObject(), &a);
  // Both meet where A's right face was: half way between their centres at first touch.
  EXPECT_NEAR(ha.last.point.x, hb.last.point.x, 1e-6);
  // Hits stores its position inside the callback, so this compares poses at the touch and not
  // after the drift that follows.
  EXPECT_NEAR(ha.last.point.x, (ha.at.x + hb.at.x) / 2, 0.05);
  EXPECT_NEAR(ha.last.point.y, 0, 0.5);

  // Pulled apart and thrown together again: a second touch, a second enter.
  a.setPosition(b.position() - Vec3(4, 0, 0));
  ra.setVelocity({3, 0, 0});
  // B still drifts from the first touch and has to be stopped. A then closes the 3 m between their
  // sides in about 1 s, half of the 100 frames.
  rb.setVelocity({0, 0, 0});
  frames(100);
  EXPECT_EQ(ha.count("hit"), 2);
  EXPECT_EQ(hb.count("hit"), 2);
}

TEST_F(Bodies, RestingOnTheGroundIsOneTouch) {
  auto& g = ground();
  auto& box = body("Box", {0, 3, 0});
  auto& hbox = box.addComponent<Hits>();
  auto& hg = g.addComponent<Hits>();
  // The 2.5 m drop takes about 0.7 s of these 4 s; the remaining time at rest must add no further
  // hits.
  frames(200);
  EXPECT_EQ(hbox.log, (std::vector<std::string>{"hit Ground"}));
  EXPECT_EQ(hg.log, (std::vector<std::string>{"hit Box"}));
  // The ground has a collider but no rigid body, so there is none to report.
  EXPECT_EQ(hbox.last.rigidBody, nullptr);
  EXPECT_NEAR(hbox.last.normal.y, 1, 1e-3);
  EXPECT_NEAR(box.position().y, 0.5f, 0.02f);
  // Kinematic and back while resting is still the same touch.
  box.getComponent<eng::RigidBody>()->setKinematic(true);
  frames(10);
  box.getComponent<eng::RigidBody>()->setKinematic(false);
  frames(10);
  EXPECT_EQ(hbox.count("hit"), 1);
}

TEST_F(Bodies, KinematicBodyAgainstStaticGivesNoCollision) {
  auto& g = ground();
  // The underside starts at y = -0.1, inside the ground, so the empty logs are not for want of
  // contact.
  auto& box = body("Box", {0, 0.4f, 0}, true);
  auto& hbox = box.addComponent<Hits>();
  auto& hg = g.addComponent<Hits>();
  frames(10);
  EXPECT_TRUE(hbox.log.empty());
  EXPECT_TRUE(hg.log.empty());
}

TEST_F(Bodies, PlacingAnObjectByItsTransformPlacesItsBody) {
  ground();
  auto& box = body("Box", {0, 0.5f, 0});
  frames(50);
  box.setPosition({5, 10, -2});
  frames(1);
  EXPECT_NEAR(box.position().x, 5, 1e-4);
  EXPECT_NEAR(box.position().z, -2, 1e-4);
  // One step from rest adds 9.81 * 0.02 = 0.196 m/s and then moves at that speed for 0.02 s, about
  // 0.004 m. The tolerance is tight enough to notice speed left over from before the move.
  EXPECT_NEAR(box.position().y, 10 - 9.81f * 0.02f * 0.02f, 1e-3);  // and falls from there
  // Rotation too: a body turned by its transform keeps the turn.
  box.setEulerAngles({0, 90, 0});
  frames(1);
  EXPECT_TRUE(eng::approxEqual(box.rotation(), eng::Quat::euler(0, 90, 0), 0.1f));
}

TEST_F(Bodies, BodyUnderAMovingParentIsCarriedAlong) {
  auto& carrier = w.createObject("Carrier");
  auto& box = body("Box", {0, 0, 0}, true);
  box.setParent(&carrier);
  frames(1);
  // Only the parent is moved; the kinematic box must reach the zone at z = 10 through it.
  carrier.setPosition({0, 0, 10});
  auto& z = zone("Zone", {0, 0, 10}, {2, 2, 2});
  auto& hz = z.addComponent<Hits>();
  frames(1);
  EXPECT_EQ(hz.log, (std::vector<std::string>{"enter Box"}));
}

TEST_F(Bodies, RemovingTheRigidBodyLeavesItsCollidersStatic) {
  ground();
  auto& box = body("Box", {0, 3, 0});
  frames(5);
  // Only the component is destroyed. The object and its box collider stay, which is why two
  // colliders but no bodies are counted below.
  w.destroy(*box.getComponent<eng::RigidBody>());
  frames(1);
  // Read after the frame in which the removal takes effect, so a last bit of falling cannot upset
  // the comparison.
  float y = box.position().y;
  frames(20);
  EXPECT_FLOAT_EQ(box.position().y, y);
  EXPECT_EQ(physics.bodyCount(), 0u);
  EXPECT_EQ(physics.colliderCount(), 2u);
  auto hit = physics.raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box.getComponent<eng::BoxCollider>());
  EXPECT_EQ(hit->rigidBody, nullptr);
}

// Same inputs, same results: two worlds run the same scene to identical poses.
TEST(PhysicsDeterminism, SameInputsSameResults) {
  // Builds everything anew on each call, so no state is carried from one run to the next.
  auto run = [] {
    eng::World w;
    eng::PhysicsWorld pw(w);
    auto& g = w.createObject("Ground");
    g.setPosition({0, -0.5f, 0});
    g.addComponent<eng::BoxCollider>().size = {40, 1, 40};
    std::vector<eng::GameObject*> boxes;
    for (int i = 0; i < 12; ++i) {
      auto& o = w.createObject("B" + std::to_string(i));
      // Stacked 1.1 m apart with small sideways offsets, so the bodies fall onto each other off
      // centre and the result depends on many contacts.
      o.setPosition({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                     0.2f * static_cast<float>(i % 2)});
      o.setEulerAngles({0, 17.0f * static_cast<float>(i), 0});
      // Odd numbers get spheres, even ones capsules. Among the capsules i % 3 gives directions 0,
      // 2 and 1 for i = 0, 2 and 4, so all three axes are used.
      if (i % 2)
        o.addComponent<eng::SphereCollider>();
      else
        o.addComponent<eng::CapsuleCollider>().direction = i % 3;
      o.addComponent<eng::RigidBody>();
      boxes.push_back(&o);
    }
    for (int f = 0; f < 300; ++f) w.tick(1.0 / 60);
    std::vector<float> out;
    for (auto* o : boxes) {
      Vec3 p = o->position();
      eng::Quat q = o->rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  auto a = run();
  auto b = run();
  ASSERT_EQ(a.size(), b.size());
  // Compares bits, not values within a tolerance: a difference in the last digit of one float
  // fails.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST_F(Bodies, PhysicsCreatedAfterTheSceneTakesItsCollidersIn) {
  // A second world is needed because the fixture's already has its physics.
  eng::World w2;
  auto& o = w2.createObject("Box");
  o.addComponent<eng::BoxCollider>();
  o.addComponent<eng::RigidBody>();
  eng::PhysicsWorld pw(w2);
  w2.tick(0.02);
  EXPECT_EQ(pw.bodyCount(), 1u);
  // Having fallen shows that the body is simulated, not merely counted.
  EXPECT_LT(o.position().y, 0);
}

// ---- validator checks ----

std::vector<eng::CheckReport::Entry> check(const eng::Component& c) {
  // Runs the checks held by the component's registered type, without stepping the world.
  eng::CheckReport r;
  c.type()->check(c, r);
  return r.entries();
}

TEST_F(Bodies, ValidatorFlagsWhatCanBeTold) {
  auto& z = zone("Zone", {0, 0, 0}, {1, 1, 1});
  auto& zc = *z.getComponent<eng::BoxCollider>();
  // Nothing in the scene has a rigid body yet, so the trigger could never fire: a warning, not an
  // error.
  auto entries = check(zc);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].warning);
  EXPECT_EQ(entries[0].field, "isTrigger");

  auto& box = body("Box", {5, 0, 0});
  EXPECT_TRUE(check(zc).empty()) << "a rigid body in the scene may reach it";

  auto& rb = *box.getComponent<eng::RigidBody>();
  rb.mass = 0;
  entries = check(rb);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].warning);
  EXPECT_EQ(entries[0].field, "mass");
  // A kinematic body is not moved by forces, so the zero mass no longer matters.
  rb.isKinematic = true;
  EXPECT_TRUE(check(rb).empty());

  auto& lonely = w.createObject("Lonely");
  // A rigid body without a collider is only warned about.
  auto& lrb = lonely.addComponent<eng::RigidBody>();
  entries = check(lrb);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].warning);

  auto& mesh = w.createObject("Mesh", &box).addComponent<eng::MeshCollider>();
  entries = check(mesh);
  ASSERT_EQ(entries.size(), 2u);  // no triangles, and under a rigid body
  EXPECT_FALSE(entries[0].warning);
  EXPECT_FALSE(entries[1].warning);

  // A box flat along one axis is reported. The trigger warning stays away because rigid bodies now
  // exist, so this is the single entry.
  zc.size = {1, 0, 1};
  EXPECT_EQ(check(zc).size(), 1u);
}

TEST_F(Bodies, ComponentsAndFieldsAreRegistered) {
  const auto& reg = w.registry();
  for (const char* name : {"Collider", "BoxCollider", "SphereCollider", "CapsuleCollider",
                           "MeshCollider", "RigidBody"})
    EXPECT_NE(reg.find(name), nullptr) << name;
  // The base type is registered for lookup, but a scene cannot create one.
  EXPECT_FALSE(reg.find("Collider")->instantiable());
  auto* box = reg.find("BoxCollider");
  for (const char* f : {"isTrigger", "center", "layer", "size"})
    EXPECT_NE(box->field(f), nullptr) << f;
  auto* mesh = reg.find("MeshCollider");
  for (const char* f : {"vertices", "indices", "generate", "size", "cells"})
    EXPECT_NE(mesh->field(f), nullptr) << f;
  auto* rb = reg.find("RigidBody");
  for (const char* f : {"mass", "isKinematic", "useGravity", "drag", "angularDrag"})
    EXPECT_NE(rb->field(f), nullptr) << f;
  // A scene file's way: by type name and field values.
  auto& o = w.createObject("Authored");
  auto* c = o.addComponent("MeshCollider");
  ASSERT_NE(c, nullptr);
  mesh->field("generate")->set(*c, eng::FieldValue::ofText("Plane"));
  mesh->field("size")->set(*c, eng::FieldValue::ofVec3({6, 0, 6}));
  // The fields were written after the component was added; switching it off and on brings it in
  // with its new shape before the raycast.
  c->setEnabled(false);
  c->setEnabled(true);
  auto hit = physics.raycast({2, 5, 2}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, c);
  // A 6 x 6 plane around the origin reaches 3 m to each side: the ray at (2, 2) hits and this one
  // at (4, 4) misses.
  EXPECT_FALSE(physics.raycast({4, 5, 4}, {0, -1, 0}, 10));
}

TEST_F(Bodies, MeshColliderUnderARigidBodyIsRefusedWithOneLine) {
  auto& box = body("Box", {0, 0, 0});
  box.getComponent<eng::RigidBody>()->useGravity = false;
  auto& m = w.createObject("Mesh", &box).addComponent<eng::MeshCollider>();
  m.setMesh(eng::MeshCollider::boxMesh({1, 1, 1}));
  // Several frames, so a refusal repeated on each step would show as more than one console line.
  frames(3);
  ASSERT_EQ(w.console().size(), 1u);
  EXPECT_NE(w.console().lines()[0].find("cannot move with a rigid body"), std::string::npos);
  // Either outcome is accepted, out of the physics world or without a body; only both together
  // would be wrong.
  EXPECT_FALSE(m.inPhysicsWorld() && m.attachedRigidBody());
}

}  // namespace

namespace {

// The usual set-up: the world owns its physics and tears both down with objects still overlapping.
TEST(PhysicsOwnedByWorld, TearsDownWithOverlapsInPlace) {
  // Held by pointer so that the test can destroy the world at a chosen moment.
  auto w = std::make_unique<eng::World>();
  auto& pw = w->ownService(std::make_unique<eng::PhysicsWorld>(*w));
  auto& z = w->createObject("Zone");
  auto& zc = z.addComponent<eng::BoxCollider>();
  zc.isTrigger = true;
  // Both objects sit at the origin, so the sphere is inside the zone from the first step.
  zc.size = {4, 4, 4};
  auto& hz = z.addComponent<test::Hits>();
  auto& b = w->createObject("Box");
  b.addComponent<eng::SphereCollider>();
  b.addComponent<eng::RigidBody>().useGravity = false;
  w->tick(0.02);
  EXPECT_EQ(w->service<eng::PhysicsWorld>(), &pw);
  EXPECT_EQ(hz.log, (std::vector<std::string>{"enter Box"}));
  // The log is checked before this, since hz dies with the world. Nothing has separated the pair,
  // so teardown meets a live overlap and must get through it.
  w.reset();
}

}  // namespace
