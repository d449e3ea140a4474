// A level's end point. When the player's vehicle enters its trigger volume the end point records
// success, disappears (it fires once), holds the timer, freezes the vehicle and orbits the camera;
// the passengers get off after 1 s, the level completes after 4 s and the vehicle is released
// after 6 s (all in game time, so the release falls long after completion slows time).
#pragma once

#include "engine/core/world.h"

class end_point : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // Scene fields, in declared order.
  Obj pasngerdrop;  // optional: the passengers standing here once they got off
  Obj fadecamera;   // a fade view, shown only by blackcam

  // Set when the player's vehicle reaches an end point; never cleared for the rest of the run.
  static bool success_;

  void onTriggerEnter(eng::Collider& other) override;

  void droppasanger();
  void EnablePassengers();
  void CompleteLevell();
  void statrtplayer();
  void blackcam();
  void enableRcc();
};
