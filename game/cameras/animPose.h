// Shows an animation controller's opening on screen: while the controller on the same object is
// enabled and its "reverseAnim" parameter is false the object moves to its open pose, otherwise
// back to the pose it started in, taking `seconds` for the whole way. A door, a barrier arm or a
// hatch so opens and closes with the toggle that drives its controller.
#pragma once

#include "engine/core/world.h"

class animPose : public eng::Component {
 public:
  eng::Vec3 openPosition;  // local
  eng::Vec3 openAngles;    // local Euler angles
  float seconds = 0.6f;

  void onStart() override;
  void onUpdate() override;

  // 0 closed, 1 open.
  float openness() const { return openness_; }

 private:
  eng::Vec3 closedPosition_;
  eng::Quat closedRotation_;
  float openness_ = 0;
};
