/*
 * Keeps an object's current animation state by name and measures how long it has played in game
 * time. The measure has two parts: onDisable banks the time gathered so far, onEnable restarts the
 * clock, and stateTime adds them.
 */
#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/core/world.h"

namespace eng {

void Animator::onCreate() {
  if (current_.empty() && !states.empty()) current_ = states.front();
}

void Animator::onEnable() {
  stateStart_ = world().time().time();
  running_ = true;
}

void Animator::onDisable() {
  // Must come before running_ is cleared, since stateTime then leaves out the live part. Enabled
  // at 2 s and disabled at 5 s, this holds 3; enabled again at 9 s, stateTime gives 4 at 10 s.
  heldTime_ = stateTime();
  running_ = false;
}

void Animator::play(const std::string& state) {
  if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) {
    log("animator: " + gameObject().path() + " has no state \"" + state + "\"");
    return;
  }
  current_ = state;
  heldTime_ = 0;
  stateStart_ = world().time().time();
  ++playCount_;
}

double Animator::stateTime() const {
  return heldTime_ + (running_ ? world().time().time() - stateStart_ : 0.0);
}

bool Animator::getBool(const std::string& name) const {
  for (const auto& p : parameters)
    if (p.name == name) return p.value;
  return false;
}

void Animator::setBool(const std::string& name, bool value) {
  for (auto& p : parameters)
    if (p.name == name) {
      p.value = value;
      return;
    }
  parameters.push_back(AnimatorBool{name, value});
}

ENG_COMPONENT(Animator) {
  t.field("states", &Animator::states);
  t.field("parameters", &Animator::parameters);
  t.op("play", &Animator::play);
}

}  // namespace eng
