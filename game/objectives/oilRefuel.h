// A fuel station. When the player's truck enters its trigger volume the truck is frozen on the
// filling spot and the cover animation, the oil effect and the refuelling display run; 11 s of
// game time later the truck is released at the exit spot with confetti, and 1 s after that the
// level completes. The station fires once. It does not hold the level timer.
#pragma once

#include "engine/core/world.h"

class oilRefuel : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;
  Obj dummyCam;
  Obj oilParticles;  // with an animation controller
  Obj position;      // filling spot
  Obj position1;     // exit spot
  Obj refuelImage;   // with an animation controller
  Obj player;        // the truck being refuelled, set on arrival
  Obj cover;         // with an animation controller: "truckCover", "New State"
  Obj green;         // optional; hidden on arrival

  void onTriggerEnter(eng::Collider& other) override;
  void AfterRefueling();
  void gotoComplete();
};
