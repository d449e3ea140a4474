// The sound of the world's vehicles, from their controllers (vehicle/car_controller.h): an
// engine note whose pitch follows the engine's RPM (its firing frequency, RPM / 60 * cylinders /
// 2) and whose loudness follows RPM and load, the horn while it is held, a tyre squeal while a
// wheel slides, a clunk at every gear change and a crash for every knock, as loud as the knock
// was hard. All of it at the listener's volume (the game's sound setting): at 0 nothing sounds.
//
//   backend::VehicleSounds sounds;
//   auto frame = sounds.update(world);   // once a frame, on the main thread
//   synth.setCues(otherCues + frame.cues); for (auto& s : frame.oneShots) synth.trigger(...);
#pragma once

#include <unordered_map>
#include <vector>

#include "backend/synth.h"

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

class VehicleSounds {
 public:
  struct Frame {
    std::vector<SoundCue> cues;     // sounds that go on (engine, horn, squeal)
    std::vector<OneShot> oneShots;  // sounds that start now and play out (gear changes, crashes)
  };
  Frame update(const eng::World& world);

 private:
  struct Seen {
    int gearChanges = 0;
    int impacts = 0;
  };
  std::unordered_map<const void*, Seen> seen_;
};

}  // namespace backend
