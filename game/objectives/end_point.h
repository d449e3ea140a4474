// A level's end point. When the player's vehicle enters its trigger volume the end point records
// success, disappears (it fires once), holds the timer, freezes the vehicle and orbits the camera;
// the passengers get off after 1 s, the level completes after 4 s and the vehicle is released
// after 6 s (all in game time, so the release falls long after completion slows time).
//
// A cargo level's end point is a bay for the trailer that is delivered to it (the coupled
// trailer_delivery whose `endPoint` it is): the rig alone in it does not count. The end point is
// reached once the trailer stands in the bay: its centre inside the trigger box, within
// kBayLateral of the bay's centre line, heading within kBayHeading of the bay's axis (either way
// along it, or only the bay's way if `forwardOnly`), and at a standstill. The bay's axis is the
// box's longer side across the ground (its object's forward, z, when square). Until then the
// parking gauge shows how near the trailer is and its label what to do.
#pragma once

#include <string>

#include "engine/core/world.h"

class trailer_delivery;

class end_point : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // Scene fields, in declared order.
  Obj pasngerdrop;  // optional: the passengers standing here once they got off
  Obj fadecamera;   // a fade view, shown only by blackcam
  // As a trailer's bay: the trailer must face the way the bay's axis points (+z, or +x when the
  // box is longer across x), not merely lie along it.
  bool forwardOnly = false;

  // Set when the player's vehicle reaches an end point; never cleared for the rest of the run.
  static bool success_;

  // A delivered trailer's bay: metres off the centre line, degrees off the axis, m/s of speed.
  static constexpr float kBayLateral = 1.5f;
  static constexpr float kBayHeading = 15;
  static constexpr float kStandstill = 0.3f;

  // Where a trailer stands against this end point's bay (its trigger box).
  struct BayPlacement {
    bool hasBay = false;     // the end point still has its box
    float along = 0;         // metres from the bay's centre along its axis (+ the axis' way)
    float lateral = 0;       // metres from the centre line, positive to the axis' right
    float halfLength = 0;    // metres from the bay's centre to its ends along the axis
    float headingError = 0;  // degrees between the trailer and the axis (as forwardOnly says)
    float speed = 0;         // the trailer's, m/s
    eng::Vec3 centre, axis;  // the bay's centre on the ground and its axis, world space
    bool inBay() const;      // centre in the box and near the centre line
    bool aligned() const { return headingError <= kBayHeading; }
    bool parked() const { return inBay() && aligned() && speed <= kStandstill; }
    // How near to parked, 0..1 (1 only when parked), for the gauge.
    float fill() const;
    // What the gauge's label says.
    std::string hint() const;
  };
  BayPlacement placement(const eng::GameObject& trailer) const;
  // The coupled trailer being delivered here, if there is one.
  trailer_delivery* delivery() const;

  void onTriggerEnter(eng::Collider& other) override;
  void onUpdate() override;
  // The gauge's label while this bay waits for its trailer; empty otherwise.
  const std::string& hint() const { return hint_; }

  void droppasanger();
  void EnablePassengers();
  void CompleteLevell();
  void statrtplayer();
  void blackcam();
  void enableRcc();

 private:
  // The end-point sequence: success recorded, the end point gone, the vehicle held, the orbit.
  void arrive();
  bool arrived_ = false;
  bool gaugeShown_ = false;
  std::string hint_;
};
