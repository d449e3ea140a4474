// Handling figures of a fleet model, measured on a flat test ground in simulated time (60
// frames per second), so the same settings always give the same figures. `cityhaul handling`
// prints them and the fleet's tests hold them to each model's targets.
//
//   0-50      seconds from rest to 50 km/h at full throttle
//   top       the highest speed at full throttle, km/h (run until it gains no more)
//   50-0      seconds from 50 km/h to a stop (under 1 km/h) at full brake
//   turning   wall to wall: the diameter of the circle the body's outer corner sweeps at full
//             lock at a crawl, metres
//   coast     metres rolled from 50 km/h with the throttle released until it stops
#pragma once

#include <string>

#include "packages/vehicle/presets.h"

namespace vehicle {

struct HandlingFigures {
  float zeroToFifty = -1;  // -1: never reached
  float topSpeed = 0;
  float fiftyToZero = -1;
  float turningCircle = -1;
  float coastFromFifty = -1;
};

HandlingFigures measureHandling(const VehiclePreset& preset);

// "NAME: 0-50 km/h X s, top X km/h, 50-0 X s, turning circle X m, coast from 50 X m", one decimal.
std::string formatHandling(const std::string& name, const HandlingFigures& f);

// The figures outside the model's targets, one phrase each ("0-50 km/h 9.1 s, not 10-14"); empty
// when all hold.
std::string missedTargets(const HandlingTargets& targets, const HandlingFigures& f);

}  // namespace vehicle
