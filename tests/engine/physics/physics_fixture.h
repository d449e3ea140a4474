// Small scenes for the physics tests: a world with physics, ground, bodies and trigger volumes,
// and a component that records the physics events its object hears.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

namespace test {

// Records "enter X", "stay X", "exit X", "hit X" (X: the other collider's object name).
class Hits : public eng::Component {
 public:
  std::vector<std::string> log;
  eng::Collision last;
  eng::Vec3 at;  // where this object was at the last collision
  float stepSeen = 0;

  void onTriggerEnter(eng::Collider& o) override { note("enter", o); }
  void onTriggerStay(eng::Collider& o) override {
    stepSeen = world().time().deltaTime();
    note("stay", o);
  }
  void onTriggerExit(eng::Collider& o) override { note("exit", o); }
  void onCollisionEnter(const eng::Collision& c) override {
    last = c;
    at = gameObject().position();
    note("hit", *c.collider);
  }
  int count(const std::string& what) const {
    int n = 0;
    for (const auto& l : log)
      if (l == what || l.rfind(what + " ", 0) == 0) ++n;
    return n;
  }
  // The trigger events only.
  std::vector<std::string> triggers() const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind("hit ", 0) != 0) out.push_back(l);
    return out;
  }
  void clear() { log.clear(); }

 private:
  void note(const char* what, eng::Collider& o) {
    log.push_back(std::string(what) + " " + o.gameObject().name());
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.02;  // one physics step per frame

  eng::World w;
  eng::PhysicsWorld physics{w};

  void frames(int n, double frame = kFrame) {
    for (int i = 0; i < n; ++i) w.tick(frame);
  }

  // Static ground: a 40 x 40 box whose top is at y = 0.
  eng::GameObject& ground() {
    auto& g = w.createObject("Ground");
    g.setPosition({0, -0.5f, 0});
    g.addComponent<eng::BoxCollider>().size = {40, 1, 40};
    return g;
  }

  // A 1 m dynamic box (or kinematic) at `p`.
  eng::GameObject& body(const std::string& name, eng::Vec3 p, bool kinematic = false) {
    auto& o = w.createObject(name);
    o.setPosition(p);
    o.addComponent<eng::BoxCollider>();
    auto& rb = o.addComponent<eng::RigidBody>();
    rb.isKinematic = kinematic;
    return o;
  }

  // A static trigger box of `size` centred at `p`.
  eng::GameObject& zone(const std::string& name, eng::Vec3 p, eng::Vec3 size) {
    auto& o = w.createObject(name);
    o.setPosition(p);
    auto& c = o.addComponent<eng::BoxCollider>();
    c.size = size;
    c.isTrigger = true;
    return o;
  }
};

}  // namespace test
