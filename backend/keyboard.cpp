/*
 * Keeps the set of driving keys that are down and works out the complete controls from it after
 * each event, so the order of presses and releases does not matter.
 */
#include "backend/keyboard.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/input/input.h"

namespace backend {

namespace {
constexpr std::array<std::string_view, 12> kDrivingKeys = {
    "w", "up", "s", "down", "a", "left", "d", "right", "space", "h", "left shift", "right shift"};
}

std::string keyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// An empty b means that there is no second key to look up.
bool DrivingKeys::held(std::string_view a, std::string_view b) const {
  return held_.count(std::string(a)) || (!b.empty() && held_.count(std::string(b)));
}

bool DrivingKeys::key(std::string_view name, bool down, eng::Input& input) {
  if (std::find(kDrivingKeys.begin(), kDrivingKeys.end(), name) == kDrivingKeys.end()) return false;
  if (down)
    held_.insert(std::string(name));
  else
    held_.erase(std::string(name));
  write(input);
  return true;
}

void DrivingKeys::releaseAll(eng::Input& input) {
  // With nothing held nothing is written, so axes set by scripts survive.
  if (held_.empty()) return;
  held_.clear();
  write(input);
}

void DrivingKeys::write(eng::Input& input) const {
  // Each direction counts once and opposites cancel: w with up gives 1, not 2, and w with s gives
  // 1 - 1 = 0.
  float vertical = (held("w", "up") ? 1.0f : 0.0f) - (held("s", "down") ? 1.0f : 0.0f);
  float horizontal = (held("d", "right") ? 1.0f : 0.0f) - (held("a", "left") ? 1.0f : 0.0f);
  input.setControls(eng::ControlSource::Keyboard,
                    {vertical, horizontal, held("space") ? 1.0f : 0.0f,
                     held("h") || held("left shift", "right shift")});
  input.setAxis("Vertical", vertical);
  input.setAxis("Horizontal", horizontal);
}

}  // namespace backend
