// The package's global settings object: which controls drive the player's vehicle. Keyboard reads
// the keyboard's vehicle axes, mobile the on-screen touch controls, custom only what code feeds
// in through CarController::setInput.
//
// A settings object placed in a scene keeps the choice across runs: with a `preferenceKey`, it
// reads the stored type when it becomes active and stores every type set through it; on a touch
// screen, with nothing stored, it starts the on-screen controls.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace vehicle {

enum class ControlType { Keyboard = 0, Mobile = 1, Custom = 2 };

class VehicleSettings : public eng::Component {
 public:
  // Process-wide; keyboard until something sets another type.
  static ControlType controlType;

  static void setControlType(ControlType type) { controlType = type; }
  // The scene-facing form: 0 keyboard, 1 mobile, 2 custom; other values are refused on the
  // console and change nothing. Stored under `preferenceKey` when it is set.
  void setControlTypeIndex(int index);

  // The stored control type's key ("" keeps nothing). A stored value that is no control type
  // is left alone and changes nothing. With nothing stored, a touch screen (eng::DeviceFacts)
  // turns the keyboard type into the mobile one; nothing is stored for it.
  std::string preferenceKey = "controlType";
  void onEnable() override;
};

}  // namespace vehicle

template <>
struct eng::EnumTraits<vehicle::ControlType> {
  static const EnumInfo& info();
};
