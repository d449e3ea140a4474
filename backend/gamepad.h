// Gamepads (SDL game controllers), plugged in before the start or while the game runs: the left
// stick steers, the right trigger accelerates, the left trigger brakes and then reverses (as S
// does), B brakes, A pulls the handbrake. They are the gamepad's share of the vehicle controls
// (eng::ControlSource::Gamepad); several pads add up. A crash's rumble request
// (eng::Input::requestRumble) shakes every pad that can.
#pragma once

#include <SDL2/SDL_events.h>

#include <map>
#include <string>

#include "engine/input/input.h"

namespace eng {
class Console;
}

namespace backend {

// What one pad's stick, triggers and buttons ask of the vehicle (axes -1..1, triggers 0..1).
eng::VehicleControls gamepadControls(float leftX, float leftTrigger, float rightTrigger,
                                     bool brakeButton, bool handbrakeButton);

class Gamepads {
 public:
  explicit Gamepads(eng::Console* console = nullptr) : console_(console) {}
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Starts SDL's game controller subsystem; false (and no pads) without it.
  bool open();
  // Handles a controller event (added, removed, axis, button); true when it was one.
  bool event(const SDL_Event& e, eng::Input& input);
  // Plays a pending rumble on every pad (once a frame).
  void update(eng::Input& input);
  int connected() const { return static_cast<int>(pads_.size()); }
  // How many rumbles were played (tests).
  int rumbles() const { return rumbles_; }

 private:
  struct Pad {
    void* controller = nullptr;  // SDL_GameController
    std::string name;
    float leftX = 0, leftTrigger = 0, rightTrigger = 0;
    bool brake = false, handbrake = false;
  };
  void write(eng::Input& input) const;
  void log(const std::string& line) const;

  eng::Console* console_;
  bool opened_ = false;
  std::map<int, Pad> pads_;  // by joystick instance id
  int rumbles_ = 0;
};

}  // namespace backend
