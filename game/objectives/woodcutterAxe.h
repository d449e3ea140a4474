// The woodcutter's axe: it is down in the trunk while the cutting window is open and up
// otherwise, so each chop brings the blade into the trunk once, and it takes the blade's
// "OnMeleeDamage" as a blow on the fallen tree.
#pragma once

#include "engine/core/world.h"
#include "game/objectives/fallenTree.h"

class woodcutterAxe : public eng::Component {
 public:
  eng::Handle<fallenTree> target;
  eng::Vec3 swingAngles;  // local Euler angles of the axe in the trunk

  void onStart() override;
  void onUpdate() override;
  void OnMeleeDamage();

 private:
  eng::Quat rest_;
};
