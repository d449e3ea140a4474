/*
 * Drives a preset over simulated flat ground, turns the result into handling figures, and words
 * them for printing or checks them against targets. measureHandling builds a new TestGround, with
 * its own world, physics and vehicle, for each figure, so no speed or position carries over from
 * one test to the next. Time passes only through run and until, which tick the world in fixed 1/60
 * s frames; the tests set pedals and steering between ticks and read speed and position back.
 * Where until runs out of time, the figure concerned is -1.
 */
#include "packages/vehicle/handling.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/car_controller.h"

namespace vehicle {

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kStopped = 1.0f;  // km/h
constexpr float kCrawl = 4.0f;    // km/h, for the turning circle
// The ground: square tiles from just behind the start to 6 km ahead.
constexpr float kTile = 400;
constexpr int kTiles = 16;

// A world with a long flat ground and one vehicle standing on it, settled on its springs.
struct TestGround {
  eng::World w;
  // Built from w, so w has to be declared first; members are destroyed in reverse order, so the
  // physics goes before the world.
  eng::PhysicsWorld physics{w};
  CarController* car = nullptr;

  explicit TestGround(const VehiclePreset& preset) {
    // Tiles of a size the wheel rays see exactly, laid along the track.
    for (int i = 0; i < kTiles; ++i) {
      auto& ground = w.createObject("Ground");
      ground.setActive(false);
      // The box is 1 m thick and centred at y = -0.5, which puts its top at 0. Tile 0 is centred
      // at z = -200 and covers -400 to 0; tile 15 is centred at 5800 and ends at 6000.
      ground.setPosition({0, -0.5f, kTile * (static_cast<float>(i) - 0.5f)});
      ground.addComponent<eng::BoxCollider>().size = {kTile, 1, kTile};
      ground.setActive(true);
    }
    car = &buildVehicle(w, "test vehicle", preset, {0, 1, 0});
    car->controllable = false;
    run(2);
  }
  void run(double seconds) {
    // Rounds to whole frames: 2 s is 120 ticks even if the division lands a hair under 120.
    for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) w.tick(kFrame);
  }
  // Frames (calling `each` before every one) until `done` holds; the seconds it took, or -1
  // after `limit`.
  double until(const std::function<bool()>& done, double limit,
               const std::function<void()>& each = {}) {
    for (long i = 0, n = std::lround(limit / kFrame); i < n; ++i) {
      if (each) each();
      w.tick(kFrame);
      // Tested only after a tick, so success returns at least 1/60 s and callers can tell it from
      // a timeout by the sign alone.
      if (done()) return static_cast<double>(i + 1) * kFrame;
    }
    return -1;
  }
  float speed() const { return car->currentSpeedKmh; }
  eng::Vec3 position() const { return car->gameObject().position(); }
  // Full throttle until 50 km/h; the seconds it took.
  double toFifty() {
    // The throttle stays at 1 on return; a braking or coasting test has to release it itself.
    car->setThrottle(1);
    return until([&] { return speed() >= 50; }, 120);
  }
};

float flatDistance(eng::Vec3 a, eng::Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

float topSpeed(const VehiclePreset& preset) {
  TestGround t(preset);
  t.car->setThrottle(1);
  float best = 0, tenSecondsAgo = -1;
  for (int second = 0; second < 240; ++second) {
    t.run(1);
    best = std::max(best, t.speed());
    // Every ten seconds the run ends if the best speed rose by less than 0.1 km/h since the last
    // check. Starting tenSecondsAgo at -1 keeps the first check from ending it, since the gain is
    // then at least 1.
    if (second % 10 == 9) {
      if (best - tenSecondsAgo < 0.1f) break;
      tenSecondsAgo = best;
    }
  }
  return best;
}

float turningCircle(const VehiclePreset& preset) {
  TestGround t(preset);
  CarController& car = *t.car;
  auto hold = [&] {
    car.setSteering(1);
    // Full throttle up to 2 km/h, then easing off: 0.5 at 3 km/h and none from 4 km/h, which holds
    // a crawl.
    car.setThrottle(eng::clamp01((kCrawl - t.speed()) * 0.5f));
  };
  auto heading = [&] {
    eng::Vec3 f = car.gameObject().forward();
    return std::atan2(f.x, f.z) * eng::kRadToDeg;
  };
  // A quarter turn to settle into the circle, then one full turn measured.
  double turned = 0, last = heading();
  auto turn = [&] {
    const double h = heading();
    // Takes the short way across the ±180 seam: from 179 to -179 the difference is -358, counted
    // as +2.
    turned += std::remainder(h - last, 360.0);
    last = h;
  };
  if (t.until(
          [&] {
            turn();
            return turned >= 90;
          },
          300, hold) < 0)
    return -1;
  std::vector<eng::Vec3> path, corners;
  const eng::Vec3 half = preset.bodySize * 0.5f;
  auto record = [&] {
    hold();
    const eng::GameObject& o = car.gameObject();
    path.push_back(o.position());
    for (float x : {-half.x, half.x})
      for (float z : {-half.z, half.z})
        corners.push_back(o.position() + o.rotation() * eng::Vec3{x, 0, z});
  };
  // Drops the quarter turn and its overshoot but keeps `last`, so the measured turn starts from
  // the present heading.
  turned = 0;
  if (t.until(
          [&] {
            turn();
            return turned >= 360;
          },
          300, record) < 0)
    return -1;
  eng::Vec3 centre;
  // Over a full turn at a steady crawl the evenly timed positions average out to the circle's
  // centre. The path is never empty here, because until calls record before its first tick.
  for (const eng::Vec3& p : path) centre += p;
  centre = centre / static_cast<float>(path.size());
  float reach = 0;
  for (const eng::Vec3& c : corners) reach = std::max(reach, flatDistance(c, centre));
  return 2 * reach;
}

std::string decimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}

}  // namespace

HandlingFigures measureHandling(const VehiclePreset& preset) {
  HandlingFigures f;
  {
    TestGround t(preset);
    f.zeroToFifty = static_cast<float>(t.toFifty());
  }
  f.topSpeed = topSpeed(preset);
  {
    TestGround t(preset);
    if (t.toFifty() > 0) {
      t.car->setThrottle(0);
      t.car->setBrake(1);
      f.fiftyToZero =
          static_cast<float>(t.until([&] { return std::fabs(t.speed()) < kStopped; }, 60));
    }
  }
  {
    TestGround t(preset);
    if (t.toFifty() > 0) {
      t.car->setThrottle(0);
      const eng::Vec3 from = t.position();
      // Measured in a straight line between the two positions, ignoring height.
      if (t.until([&] { return std::fabs(t.speed()) < kStopped; }, 600) > 0)
        f.coastFromFifty = flatDistance(t.position(), from);
    }
  }
  f.turningCircle = turningCircle(preset);
  return f;
}

std::string formatHandling(const std::string& name, const HandlingFigures& f) {
  return name + ": 0-50 km/h " + decimal(f.zeroToFifty) + " s, top " + decimal(f.topSpeed) +
         " km/h, 50-0 " + decimal(f.fiftyToZero) + " s, turning circle " +
         decimal(f.turningCircle) + " m, coast from 50 " + decimal(f.coastFromFifty) + " m";
}

std::string missedTargets(const HandlingTargets& targets, const HandlingFigures& f) {
  std::string out;
  auto check = [&](const char* what, float v, const Range& r, const char* unit) {
    // Compares the unrounded figure, so 14.04 misses a 10-14 range although it prints as 14.0. A
    // figure of -1 is reported too whenever the range starts at 0 or above.
    if (r.contains(v)) return;
    if (!out.empty()) out += "; ";
    out += std::string(what) + " " + decimal(v) + " " + unit + ", not " + decimal(r.lo) + "-" +
           decimal(r.hi);
  };
  check("0-50 km/h", f.zeroToFifty, targets.zeroToFifty, "s");
  check("top", f.topSpeed, targets.topSpeed, "km/h");
  check("50-0", f.fiftyToZero, targets.fiftyToZero, "s");
  check("turning circle", f.turningCircle, targets.turningCircle, "m");
  check("coast from 50", f.coastFromFifty, targets.coastFromFifty, "m");
  return out;
}

}  // namespace vehicle
