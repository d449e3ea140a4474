// The on-screen driving controls: a steering wheel turned by a finger (or the mouse), pedals and
// buttons held down, and the scheme that shows the set the player chose in the settings.
//
// Every active wheel and pedal together make the on-screen share of the vehicle controls
// (eng::ControlSource::Touch), rewritten whenever one of them changes, so one finger can steer
// while another holds the accelerator.
//
// Scheme (ControlScheme, on the level's driving-controls object): with the package's control
// type keyboard, only `keyboardControls` show (the key hints); with mobile, the stored scheme
// (the preference under `schemeKey`: 1 steering wheel and pedals, anything else buttons; a
// missing key counts as 1) picks `steeringWheelControls` or `buttonControls`; with custom none
// show. The keyboard and a gamepad drive with every scheme.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_control.h"

namespace eng {
class World;
}

namespace vehicle {

// Rewrites the Touch share of the world's input from every active wheel and pedal.
void updateTouchControls(eng::World& world);

class SteeringWheel : public eng::PointerControl {
 public:
  float maxAngle = 180;     // degrees the wheel turns for full lock either way
  float returnSpeed = 540;  // degrees a second it turns back to the centre once let go
  // A knob on the rim, moved round the wheel as it turns (its RectPlacement's offset).
  eng::Handle<eng::GameObject> knob;
  float knobRadius = 0.36f;  // of the wheel's width, from its centre

  // Degrees, positive to the right (clockwise).
  float angle() const { return angle_; }
  // -1 (full left) .. 1 (full right).
  float steering() const;

  void onUpdate() override;

 protected:
  void onPointerDown(const eng::PointerEvent& e) override;
  void onPointerMove(const eng::PointerEvent& e) override;
  void onPointerUp(long long id) override;

 private:
  void placeKnob();
  long long finger_ = 0;  // the pointer that turns the wheel (the first one on it)
  bool turning_ = false;
  float grip_ = 0;  // the finger's bearing when it last moved, degrees clockwise from up
  float angle_ = 0;
};

// What holding a pedal or button does.
enum class PedalRole { Accelerate, BrakeReverse, Brake, Handbrake, SteerLeft, SteerRight };

class TouchPedal : public eng::PointerControl {
 public:
  PedalRole role = PedalRole::Accelerate;
  // Adds this pedal's share while it is held.
  void addTo(eng::VehicleControls& c) const;

 protected:
  void onPointerDown(const eng::PointerEvent& e) override;
  void onPointerUp(long long id) override;
};

class ControlScheme : public eng::Component {
 public:
  eng::Handle<eng::GameObject> keyboardControls;
  eng::Handle<eng::GameObject> steeringWheelControls;
  eng::Handle<eng::GameObject> buttonControls;
  std::string schemeKey = "control";

  // The scheme shown now.
  enum class Shown { None, Keyboard, SteeringWheel, Buttons };
  Shown shown() const;

  void onEnable() override { apply(); }
  void onUpdate() override { apply(); }
  void apply();
};

}  // namespace vehicle

template <>
struct eng::EnumTraits<vehicle::PedalRole> {
  static const EnumInfo& info();
};
