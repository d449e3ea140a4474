/*
 * Turns SDL game controller events into vehicle controls, with all connected pads acting as one.
 * An event carries a single change, so event() keeps the last state of each pad, keyed by joystick
 * instance id, and write() rebuilds the combined controls from that table. Rumble goes the other
 * way: update() takes a request from the input and sends it to the pads.
 */
#include "backend/gamepad.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/console.h"

namespace backend {

namespace {

// A stick's rest wobble is no steering; past it the stick covers the whole range.
float deadZone(float v, float zone) {
  // Measured from the zone's edge so the output starts at 0 without a jump: with a zone of 0.12,
  // 0.56 gives 0.44 / 0.88 = 0.5.
  const float a = std::fabs(v);
  if (a <= zone) return 0;
  return std::copysign(std::min(1.0f, (a - zone) / (1 - zone)), v);
}

float axisValue(Sint16 raw) {
  // The raw range reaches -32768, which would land just below -1 without the clamp.
  return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

SDL_GameController* controller(void* p) {
  return static_cast<SDL_GameController*>(p);
}

}  // namespace

eng::VehicleControls gamepadControls(float leftX, float leftTrigger, float rightTrigger,
                                     bool brakeButton, bool handbrakeButton) {
  eng::VehicleControls c;
  c.steering = deadZone(leftX, 0.12f);
  // The triggers oppose each other: the left one alone gives negative throttle, and both fully
  // pressed cancel to 0.
  c.throttle = deadZone(rightTrigger, 0.05f) - deadZone(leftTrigger, 0.05f);
  c.brake = brakeButton ? 1.0f : 0.0f;
  c.handbrake = handbrakeButton;
  return c;
}

Gamepads::~Gamepads() {
  // Pads are closed while the subsystem still runs; it is then quit only if open() started it,
  // which keeps SDL's init count balanced.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(controller(pad.controller));
  pads_.clear();
  if (opened_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::open() {
  if (opened_) return true;
  opened_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!opened_) log(std::string("player: no gamepads: ") + SDL_GetError());
  // Pads already plugged in arrive as "added" events like the ones plugged in later.
  return opened_;
}

void Gamepads::log(const std::string& line) const {
  if (console_) console_->log(line);
}

// True means the event was a controller event handled here, even if it changed nothing; false
// leaves it to others.
bool Gamepads::event(const SDL_Event& e, eng::Input& input) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // For this event `which` is a device index, while the later events carry an instance id, so
      // the pad must be opened before its key is known.
      SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
      if (!gc) return true;
      const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
      if (pads_.count(id)) {
        SDL_GameControllerClose(gc);  // already open: the reference is given back
        return true;
      }
      Pad pad;
      pad.controller = gc;
      pad.name = SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "gamepad";
      log("player: gamepad connected: " + pad.name);
      pads_.emplace(id, pad);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return true;
      log("player: gamepad disconnected: " + it->second.name);
      SDL_GameControllerClose(controller(it->second.controller));
      // Erased before write(), which adds up whatever is still in pads_.
      pads_.erase(it);
      write(input);  // what it held is let go
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return true;
      Pad& p = it->second;
      const float v = axisValue(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) p.leftX = v;
      // Triggers rest at 0 and have no negative side, so stray values below it are cut off.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) p.leftTrigger = std::max(0.0f, v);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) p.rightTrigger = std::max(0.0f, v);
      write(input);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = pads_.find(e.cbutton.which);
      if (it == pads_.end()) return true;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) it->second.brake = down;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) it->second.handbrake = down;
      write(input);
      return true;
    }
    default:
      return false;
  }
}

void Gamepads::write(eng::Input& input) const {
  // Starts from fresh controls each time, so a released input, or the last pad leaving, clears
  // what was set before.
  eng::VehicleControls all;
  for (const auto& [id, p] : pads_)
    eng::addControls(all,
                     gamepadControls(p.leftX, p.leftTrigger, p.rightTrigger, p.brake, p.handbrake));
  input.setControls(eng::ControlSource::Gamepad, all);
}

void Gamepads::update(eng::Input& input) {
  float strength = 0, seconds = 0;
  // The request is taken before pads_ is checked, so this happens even when no pad is connected.
  if (!input.takeRumble(strength, seconds) || pads_.empty()) return;
  const auto low = static_cast<Uint16>(std::lround(strength * 0xFFFF));
  // The high-frequency motor runs at 60 percent of the low one: strength 1 gives 65535 and 39321.
  // Strength must stay within 0..1 to fit 16 bits.
  const auto high = static_cast<Uint16>(std::lround(strength * 0.6f * 0xFFFF));
  const auto ms = static_cast<Uint32>(std::lround(seconds * 1000));
  // SDL returns 0 on success, so a pad that cannot rumble is not counted.
  for (auto& [id, p] : pads_)
    if (SDL_GameControllerRumble(controller(p.controller), low, high, ms) == 0) ++rumbles_;
}

}  // namespace backend
