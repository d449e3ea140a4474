/*
 * Advances a distance by speed times frame time and turns it into a position and rotation through
 * the path's geometry. Starting warps to the start distance; later updates move the object unless
 * it is paused or has finished. Warping clears the finished state but not a pause.
 */
#include "packages/waypoints/path_follower.h"

#include <cmath>

namespace waypoints {

void PathFollower::onStart() {
  warpTo(startDistance);
}

void PathFollower::warpTo(float distance) {
  distance_ = distance;
  finished_ = false;
  if (path) place(path->geometry());
}

void PathFollower::onUpdate() {
  if (paused_ || finished_ || !path) return;
  const PathGeometry& g = path->geometry();
  if (g.length() <= 0) return;
  distance_ += speed * world().time().deltaTime();
  if (distance_ >= g.length()) {
    if (loop) {
      // The remainder keeps the overshoot, so no travel is lost between laps: on a 10 m path, 10.5
      // becomes 0.5.
      distance_ = std::fmod(distance_, g.length());
    } else {
      distance_ = g.length();
      finished_ = true;
    }
  }
  place(g);
}

void PathFollower::place(const PathGeometry& g) {
  if (g.points().empty()) return;
  PathPoint p = g.at(distance_);
  gameObject().setPosition(p.point);
  // A path without length gives a zero direction, so the object keeps its rotation.
  if (faceDirection && p.direction.lengthSquared() > 0)
    gameObject().setRotation(eng::Quat::lookRotation(p.direction));
}

}  // namespace waypoints

ENG_COMPONENT_NAMED(waypoints::PathFollower, "PathFollower") {
  t.field("path", &waypoints::PathFollower::path);
  t.field("speed", &waypoints::PathFollower::speed);
  t.field("loop", &waypoints::PathFollower::loop);
  t.field("faceDirection", &waypoints::PathFollower::faceDirection);
  t.field("startDistance", &waypoints::PathFollower::startDistance);
  t.op("pause", &waypoints::PathFollower::pause);
  t.op("resume", &waypoints::PathFollower::resume);
  t.check([](const waypoints::PathFollower& f, eng::CheckReport& r) {
    r.require("path", static_cast<bool>(f.path));
    if (f.speed < 0) r.fail("speed", "speed must not be negative");
  });
}
