// Drives its object along a WaypointPath at a constant speed, facing the direction of travel.
//
// The follower keeps its own distance along the path; pause() holds it where it is (calling it
// again changes nothing) and resume() goes on from that distance. At the end of the path (for a
// closed path: back at its first point) the follower goes on with another lap or stops there, as
// `loop` says; another lap of an open path starts again from its first point.
#pragma once

#include "engine/core/world.h"
#include "packages/waypoints/waypoint_path.h"

namespace waypoints {

class PathFollower : public eng::Component {
 public:
  eng::Handle<WaypointPath> path;
  float speed = 5.0f;         // metres per second of game time
  bool loop = true;           // at the path's end: another lap (true) or stop
  bool faceDirection = true;  // turn the object to look along its segment
  float startDistance = 0;    // where on the path the follower begins

  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool paused() const { return paused_; }
  // Reached the path's end with `loop` off.
  bool finished() const { return finished_; }
  float distanceAlong() const { return distance_; }
  // Puts the follower (and its object) at a distance along the path.
  void warpTo(float distance);

  void onStart() override;
  void onUpdate() override;

 private:
  void place(const PathGeometry& g);
  float distance_ = 0;
  bool paused_ = false;
  bool finished_ = false;
};

}  // namespace waypoints
