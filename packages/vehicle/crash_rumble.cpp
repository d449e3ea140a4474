/*
 * Turns a collision's relative speed into a rumble strength and, if above zero, requests that
 * rumble from the input service.
 */
#include "packages/vehicle/crash_rumble.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collision.h"

namespace vehicle {

float CrashRumble::strengthFor(float speed) const {
  // Written negated so a NaN speed also gives 0; the second test keeps a zero fullSpeed out of the
  // division.
  if (!(speed >= minSpeed) || fullSpeed <= 0) return 0;
  // A crash just over the threshold is still felt.
  return std::clamp(speed / fullSpeed, 0.25f, 1.0f);
}

void CrashRumble::onCollisionEnter(const eng::Collision& collision) {
  // Uses the whole relative velocity, not just its part along the contact normal, so fast scrapes
  // rumble too.
  const float s = strengthFor(collision.relativeVelocity.length());
  if (s <= 0) return;
  if (auto* input = world().service<eng::Input>()) input->requestRumble(s, seconds);
}

}  // namespace vehicle

ENG_COMPONENT_NAMED(vehicle::CrashRumble, "CrashRumble") {
  t.field("minSpeed", &vehicle::CrashRumble::minSpeed);
  t.field("fullSpeed", &vehicle::CrashRumble::fullSpeed);
  t.field("seconds", &vehicle::CrashRumble::seconds);
}
