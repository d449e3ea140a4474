// The driving camera: chases its target vehicle from behind and above, with a critically damped
// spring on the position and a blend on the orientation, so it trails the vehicle through corners
// instead of being bolted to it. Disabling the component leaves the camera where it is (an orbit
// or a cut-scene can take over); enabling it again resumes the chase from wherever it stands.
#pragma once

#include <string>

#include "engine/core/game_object.h"

namespace vehicle {

class FollowCamera : public eng::Component {
 public:
  // The vehicle followed; empty follows nothing and the camera stays put.
  eng::Handle<eng::GameObject> target;
  float distance = 9.0f;           // metres behind the target, along its heading
  float height = 3.5f;             // metres above the target's origin
  float lookHeight = 1.2f;         // the camera aims at this height above the target's origin
  float smoothTime = 0.25f;        // seconds the position spring takes to catch up
  float rotationSharpness = 6.0f;  // per second: how quickly the heading follows the target's

  void setTarget(eng::GameObject* vehicle) { target = vehicle; }
  // The name of the vehicle followed ("" when none): a vehicle's name is its object's name.
  std::string targetName() const;
  // Puts the camera at its chase position at once (after a teleport or a vehicle swap).
  void snap();

  void onEnable() override;
  void onLateUpdate() override;

 private:
  eng::Vec3 chasePosition(const eng::GameObject& t) const;
  eng::Vec3 velocity_;
  float heading_ = 0;  // degrees about the up axis the camera currently trails along
  bool headingValid_ = false;
};

}  // namespace vehicle
