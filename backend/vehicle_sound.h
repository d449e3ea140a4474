// The sound of the world's vehicles, from their controllers (vehicle/car_controller.h): an
// engine note whose pitch follows the engine's RPM (its firing frequency, RPM / 60 * cylinders /
// 2) and whose loudness follows RPM and load, the horn while it is held, a tyre squeal while a
// wheel slides, a clunk at every gear change and a crash for every knock, as loud as the knock
// was hard, an indicator's tick as its lamps go on and off, a hiss of air when the doors open or
// shut and when the brakes let go of a vehicle a stop held. All of it at the listener's volume
// (the game's sound setting): at 0 nothing sounds.
//
//   backend::VehicleSounds sounds;
//   for (const VehicleVoices& v : sounds.update(world))   // once a frame, on the main thread
//     ... v.cues to a synthesiser's setCues, v.oneShots to its trigger, heard at v.position
#pragma once

#include <unordered_map>
#include <vector>

#include "backend/synth.h"
#include "engine/core/math.h"

namespace eng {
class World;
}

namespace backend {

// The engine note in Hz at `rpm` for an engine of `cylinders` (four-stroke).
float firingHz(float rpm, int cylinders);
// The engine note's loudness 0..1: quiet at idle with the throttle closed, full at the governed
// speed under full load.
float engineLoudness(float rpm, float idleRpm, float maxRpm, float load);

struct OneShot {
  VoiceKind kind;
  float gain;
};

// What one vehicle sounds like this frame, and where it is (for positional output).
struct VehicleVoices {
  const void* vehicle = nullptr;  // the controller: the same while the vehicle lives
  eng::Vec3 position, velocity;   // world space, m and m/s
  std::vector<SoundCue> cues;     // sounds that go on (engine, horn, squeal)
  std::vector<OneShot> oneShots;  // sounds that start now and play out (gear changes, crashes)
};

class VehicleSounds {
 public:
  using Frame = std::vector<VehicleVoices>;  // one per active vehicle
  Frame update(const eng::World& world);

 private:
  struct Seen {
    int gearChanges = 0;
    int impacts = 0;
    bool indicatorLit = false;
    bool held = false;       // its body kinematic: held at a stop, a pump, an opening
    bool doorsOpen = false;  // what its doors were asked to do
  };
  std::unordered_map<const void*, Seen> seen_;
};

}  // namespace backend
