/*
 * Turns fed pointer, key and axis events into state that game code polls. Presses and releases
 * update a lasting held state and raise a one-frame flag, which endFrame() wipes. Vehicle controls
 * take another path: each setter ends in setControls(), which clamps one source's share and has
 * combine() rebuild the total that the getters return. Rumble runs the other way, from
 * requestRumble() to whoever calls takeRumble().
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace eng {

Input::Input(World& world) {
  // The world offers no way to remove a hook, so the hook may outlive this object. It must hold a
  // weak pointer: a shared copy would keep lock() succeeding after destruction.
  std::weak_ptr<Input*> self = self_;
  world.addEndOfFrameHook([self] {
    if (auto p = self.lock()) (*p)->endFrame();
  });
}

void Input::movePointer(Vec3 position) {
  // The first position only sets the baseline, so the pointer's arrival does not count as
  // movement.
  if (pointerKnown_) {
    deltaX_ += position.x - pointer_.x;
    deltaY_ += position.y - pointer_.y;
  }
  pointer_ = position;
  pointerKnown_ = true;
}

void Input::pressPrimary() {
  // A repeated press while held raises no new down flag.
  if (!primaryHeld_) primaryDown_ = true;
  primaryHeld_ = true;
}

void Input::releasePrimary() {
  if (primaryHeld_) primaryUp_ = true;
  primaryHeld_ = false;
}

void Input::pressKey(std::string_view key) {
  if (!keyHeld(key)) keysDown_.emplace(key);
  keysHeld_.emplace(key);
}

void Input::releaseKey(std::string_view key) {
  auto it = keysHeld_.find(key);
  if (it == keysHeld_.end()) return;
  keysHeld_.erase(it);
  keysUp_.emplace(key);
}

float Input::axis(std::string_view name) const {
  if (name == "Mouse X") return deltaX_ * kPointerAxisPerPixel;
  if (name == "Mouse Y") return deltaY_ * kPointerAxisPerPixel;
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::setAxis(std::string_view name, float value) {
  auto it = axes_.find(name);
  if (it == axes_.end())
    axes_.emplace(std::string(name), clampAxis(value));
  else
    it->second = clampAxis(value);
}

void Input::setThrottle(float v) {
  setDirect(&VehicleControls::throttle, v);
}

void Input::setSteering(float v) {
  setDirect(&VehicleControls::steering, v);
}

void Input::setBrake(float v) {
  setDirect(&VehicleControls::brake, v);
}

void Input::setHandbrake(bool on) {
  setDirect(&VehicleControls::handbrake, on);
}

void Input::setControls(ControlSource source, VehicleControls c) {
  c.throttle = clampAxis(c.throttle);
  c.steering = clampAxis(c.steering);
  c.brake = clampf(clampAxis(c.brake), 0, 1);
  sources_[static_cast<int>(source)] = c;
  combine();
}

void addControls(VehicleControls& into, const VehicleControls& c) {
  into.throttle += c.throttle;
  into.steering += c.steering;
  into.brake = std::max(into.brake, c.brake);
  into.handbrake = into.handbrake || c.handbrake;
}

void Input::combine() {
  VehicleControls all;
  for (const VehicleControls& c : sources_) addControls(all, c);
  // Clamp only after summing: shares 1, 1 and -1 give 1, while clamping at each step would give 0.
  all.throttle = clampf(all.throttle, -1, 1);
  all.steering = clampf(all.steering, -1, 1);
  combined_ = all;
}

void Input::requestRumble(float strength, float seconds) {
  if (std::isnan(strength) || std::isnan(seconds) || strength <= 0 || seconds <= 0) return;
  strength = clampf(strength, 0, 1);
  // A stronger request replaces the duration too, even with a shorter one: 0.5 for 2 s, then 0.8
  // for 0.1 s, leaves 0.8 for 0.1 s.
  if (strength > rumbleStrength_) {
    rumbleStrength_ = strength;
    rumbleSeconds_ = seconds;
  } else if (strength == rumbleStrength_) {
    rumbleSeconds_ = std::max(rumbleSeconds_, seconds);
  }
}

bool Input::takeRumble(float& strength, float& seconds) {
  if (rumbleStrength_ <= 0) return false;
  strength = rumbleStrength_;
  seconds = rumbleSeconds_;
  rumbleStrength_ = rumbleSeconds_ = 0;
  return true;
}

void Input::endFrame() {
  deltaX_ = deltaY_ = 0;
  primaryDown_ = primaryUp_ = false;
  keysDown_.clear();
  keysUp_.clear();
}

void Input::clear() {
  // Held state is dropped without raising up flags.
  endFrame();
  primaryHeld_ = false;
  keysHeld_.clear();
  axes_.clear();
  for (VehicleControls& c : sources_) c = {};
  combined_ = {};
}

}  // namespace eng
