#include "engine/input/input.h"

#include "engine/core/world.h"

namespace eng {

Input::Input(World& world) {
  std::weak_ptr<Input*> self = self_;
  world.addEndOfFrameHook([self] {
    if (auto p = self.lock()) (*p)->endFrame();
  });
}

void Input::movePointer(Vec3 position) {
  if (pointerKnown_) {
    deltaX_ += position.x - pointer_.x;
    deltaY_ += position.y - pointer_.y;
  }
  pointer_ = position;
  pointerKnown_ = true;
}

void Input::pressPrimary() {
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

void Input::endFrame() {
  deltaX_ = deltaY_ = 0;
  primaryDown_ = primaryUp_ = false;
  keysDown_.clear();
  keysUp_.clear();
}

void Input::clear() {
  endFrame();
  primaryHeld_ = false;
  keysHeld_.clear();
  axes_.clear();
  throttle_ = steering_ = brake_ = 0;
  handbrake_ = false;
}

}  // namespace eng
