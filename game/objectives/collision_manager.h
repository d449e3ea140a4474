// The rules that fire when the player's vehicle touches a level object, chosen by the other
// object's tag: fail zones ("isfailed", "stunt_fail"), parking bays ("stand"), the trailer
// coupling point ("connecter"; at a real trailer, game/objectives/trailer_delivery.h, it couples
// only a truck that reverses onto the kingpin lined up, and the coupled rig then delivers the
// trailer to an end point) and hurdles ("Hurdle"). Sits on the player's
// vehicle and also holds the passengers shown riding inside it, one entry per level number of the
// mode.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

class trailer_delivery;

class collision_manager : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // The most recently activated instance.
  static eng::Handle<collision_manager> instance;

  // Scene fields, in declared order.
  Obj rccCanvas;
  eng::Handle<eng::AudioSource> looseSound;
  std::vector<Obj> pickedObjects;  // entry n - 1: the passengers riding in level n
  Obj trailer;                     // the coupled truck-and-trailer rig
  Obj onlyTruck;                   // the solo truck driven up to the coupling point
  Obj dummytrailer;                // optional: the loose trailer waiting at the coupling point
  Obj connectingImage;

  void onEnable() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerStay(eng::Collider& other) override;
  void onCollisionEnter(const eng::Collision& collision) override;

  void level_fail_call();
  void gotoComplete();

  // Orbit speed in a fail zone, degrees per second; the delays in seconds of game time.
  static constexpr float kFailZoneOrbit = 70;
  static constexpr double kFailZoneDelay = 4;
  static constexpr double kHurdleDelay = 1;
  static constexpr double kCouplingDelay = 2;
  // Parking fills the gauge at this rate per second of staying.
  static constexpr float kParkingRate = 0.1f;

  // Levels a mode can have; the scene must give `pickedObjects` an entry for each.
  static constexpr size_t kMaxLevels = 15;

 private:
  // The truck enters (or stays in) a coupling point: couple when its rule says so.
  void offerCoupling(eng::GameObject& point, bool entering);
  void coupleTrailer(eng::GameObject& point);
  void signalTowards(const eng::GameObject& bay);
  // A real trailer coupled and waiting for the coupling's pause to end before it is delivered.
  eng::Handle<trailer_delivery> delivery_;
};
