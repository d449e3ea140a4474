// The keyboard as the game sees it: engine key names, and the driving keys turned into the
// vehicle controls and the "Horizontal" / "Vertical" axes.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include <SDL2/SDL_keycode.h>

namespace eng {
class Input;
}

namespace backend {

// The engine's name of a key: SDL's key name in lower case ("w", "space", "left", "escape",
// "return", "left shift"); "" for a key without a name.
std::string keyName(SDL_Keycode key);

// W / Up throttle forward, S / Down backward, A / Left and D / Right steer, Space brakes, H or
// either Shift pulls the handbrake. The keys are the keyboard's share of the vehicle controls
// (eng::ControlSource::Keyboard); the axes are written only when a driving key changes, so
// scripts that set them keep working while no driving key is touched.
class DrivingKeys {
 public:
  // Records a key going down or up; true when it was a driving key (the controls were written).
  bool key(std::string_view name, bool down, eng::Input& input);
  // Releases every held driving key (the window lost focus).
  void releaseAll(eng::Input& input);

 private:
  bool held(std::string_view a, std::string_view b = {}) const;
  void write(eng::Input& input) const;
  std::unordered_set<std::string> held_;
};

}  // namespace backend
