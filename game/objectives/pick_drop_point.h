// A passenger stop. When the player's vehicle enters its trigger volume the stop holds the level
// timer, freezes the vehicle, fades the view and moves the waiting passengers into the vehicle;
// then it either hands over to the next stop and releases the vehicle (`drop_`), or completes the
// level. Every step is a delayed call, so the sequence stretches with the time scale.
#pragma once

#include "engine/core/world.h"

class pick_drop_point : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // The most recently started stop.
  static eng::Handle<pick_drop_point> instance;

  // Scene fields, in declared order.
  Obj StandPasengers;  // the passengers waiting here
  Obj fadecamera;      // optional fade view
  Obj currentpoint;    // this stop, hidden at the handover
  Obj nextpoint;       // the next stop or the end point, shown at the handover
  bool drop_ = false;  // true: hand over and release; false: the last stop, completes the level

  // Game time at which the vehicle stopped here (-1 before it has), and the share of the
  // boarding done: 0 before, rising to 1 as the handover (or the level's completion) comes.
  double boardingSince = -1;
  float boardingProgress() const;

  void onStart() override;
  void onTriggerEnter(eng::Collider& other) override;

  void object_off();
  void showfadecam();
  void offfadecam();
  void EnablePassengers();
  void disablepasenger();
  void startplayer();
  void CompleteLevell();
  void playAudio();
};
