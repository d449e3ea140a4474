/*
 * Checks object poses through parents, the movement helpers, and handles to destroyed objects.
 * Each test builds its own World, so none depends on another. Poses are compared with a tolerance
 * because rotations leave small rounding errors.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

using eng::Quat;
using eng::Vec3;

TEST(Transform, LocalAndWorldThroughParents) {
  eng::World w;
  auto& p = w.createObject("P");
  p.setPosition({10, 0, 0});
  p.setEulerAngles({0, 90, 0});
  auto& c = w.createObject("C", &p);
  c.setLocalPosition({0, 0, 2});  // two ahead of the parent, which faces +X
  EXPECT_TRUE(eng::approxEqual(c.position(), Vec3(12, 0, 0)));
  c.setPosition({10, 5, 0});
  EXPECT_TRUE(eng::approxEqual(c.localPosition(), Vec3(0, 5, 0)));
  EXPECT_TRUE(eng::approxEqual(c.forward(), Vec3::right()));
  // Reparenting keeps the world pose.
  c.setParent(nullptr);
  EXPECT_TRUE(eng::approxEqual(c.position(), Vec3(10, 5, 0)));
  EXPECT_TRUE(eng::approxEqual(c.rotation(), Quat::euler(0, 90, 0)));
}

TEST(Transform, RotateAroundLookAtMoveTowards) {
  eng::World w;
  auto& o = w.createObject("O");
  o.setPosition({0, 0, 5});
  // A quarter turn about up carries +Z to +X, and the object's own heading turns with it.
  o.rotateAround({0, 0, 0}, Vec3::up(), 90);
  EXPECT_TRUE(eng::approxEqual(o.position(), Vec3(5, 0, 0)));
  EXPECT_NEAR(o.eulerAngles().y, 90, 1e-3);
  o.lookAt({5, 0, 10});
  EXPECT_TRUE(eng::approxEqual(o.forward(), Vec3::forward()));
  // The target is 10 units away, so a step of 4 stops at z = 4.
  o.moveTowards({5, 0, 10}, 4);
  EXPECT_TRUE(eng::approxEqual(o.position(), Vec3(5, 0, 4)));
  unsigned v = o.transformVersion();
  o.translate({1, 0, 0});
  EXPECT_GT(o.transformVersion(), v);
}

TEST(Handle, StaleHandleTestsEmptyAndThrows) {
  eng::World w;
  auto& o = w.createObject("O");
  eng::Handle<eng::GameObject> h(&o);
  EXPECT_TRUE(h);
  w.destroy(o);
  EXPECT_TRUE(h);  // destruction is deferred to the end of the frame
  // The end of this frame carries out the destruction, after which the handle tests false and
  // deref throws.
  w.tick(1.0 / 60);
  EXPECT_FALSE(h);
  EXPECT_THROW(h.deref(), eng::MissingReference);
  eng::Handle<eng::GameObject> none;
  EXPECT_TRUE(none.empty());
}
