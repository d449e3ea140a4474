// The package's global settings object: which controls drive the player's vehicle. Keyboard reads
// the keyboard's vehicle axes, mobile the on-screen touch controls, custom only what code feeds
// in through CarController::setInput.
#pragma once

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
  // console and change nothing.
  void setControlTypeIndex(int index);
};

}  // namespace vehicle

template <>
struct eng::EnumTraits<vehicle::ControlType> {
  static const EnumInfo& info();
};
