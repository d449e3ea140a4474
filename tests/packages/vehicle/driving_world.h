// A flat test ground with a physics world, for driving a vehicle at 60 frames per second.
#pragma once

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/presets.h"

namespace test {

struct DrivingWorld {
  static constexpr double kFrame = 1.0 / 60;
  eng::World w;
  eng::PhysicsWorld physics{w};

  DrivingWorld() {
    eng::TypeRegistry::global().resetStatics();
    auto& ground = w.createObject("Ground");
    ground.setActive(false);
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<eng::BoxCollider>().size = {2000, 1, 2000};
    ground.setActive(true);
  }
  void run(double seconds) {
    int n = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < n; ++i) w.tick(kFrame);
  }
  // Runs frames until `pred` holds or `limit` seconds pass; returns the seconds it took (or -1).
  template <class P>
  double runUntil(P pred, double limit) {
    double start = w.time().time();
    while (w.time().time() - start < limit) {
      w.tick(kFrame);
      if (pred()) return w.time().time() - start;
    }
    return -1;
  }
  // Heading about the up axis in degrees, 0 along +Z, growing towards +X.
  static float heading(const eng::GameObject& o) {
    eng::Vec3 f = o.forward();
    return std::atan2(f.x, f.z) * eng::kRadToDeg;
  }
};

}  // namespace test
