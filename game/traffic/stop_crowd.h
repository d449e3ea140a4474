// The people at a passenger stop, as the player sees them. On the stop's object (beside its
// pick_drop_point or end_point), the crowd stands where `standAt` is (the stop's waiting
// passengers, whose own stand-in it hides) and, when the player's vehicle enters the stop's
// volume:
//   boarding (`alighting` false): the `boarders` people walk one after another to the vehicle's
//     door on their side and get in;
//   alighting (true): `boarders` people step out of the door one after another and walk away
//     past `standAt`, where they stay.
// The stop's own sequence (its timing, the timer, the riders inside) is untouched: the walk fits
// in the seconds the vehicle stands. Whoever has not reached the door when the stop is switched
// off is taken as aboard.
#pragma once

#include <vector>

#include "engine/core/world.h"
#include "game/traffic/walker_figure.h"

class StopCrowd : public eng::Component {
 public:
  int boarders = 3;
  bool alighting = false;
  eng::Handle<eng::GameObject> standAt;
  float delay = 0.3f;      // seconds from the entry to the first step
  float stepDelay = 0.4f;  // seconds between one person and the next (less in a big group)
  float walkSpeed = 2.0f;  // m/s, a brisk walk: the bus is waiting

  int waiting() const;  // standing at the stop
  int aboard() const { return aboard_; }
  int away() const;  // got off and walked away
  bool started() const { return vehicle_.get() != nullptr; }
  const std::vector<people::WalkerFigure>& figures() const { return figures_; }

  void onCreate() override;
  void onUpdate() override;
  void onDisable() override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  enum class State { Waiting, Walking, Aboard, Hidden, Leaving, Away };
  struct Person {
    State state = State::Waiting;
    eng::Vec3 at, target;
  };
  eng::Vec3 door(eng::Vec3* outward) const;
  void makeCrowd();

  eng::Handle<eng::GameObject> vehicle_;
  eng::GameObject* root_ = nullptr;
  std::vector<people::WalkerFigure> figures_;
  std::vector<Person> people_;
  eng::Vec3 spot_;
  double time_ = 0;
  int aboard_ = 0;
};
