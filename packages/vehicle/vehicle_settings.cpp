/*
 * Keeps one process-wide control type and mirrors it in the preference store. Enabling a settings
 * object loads the stored value over the current one; setting by index changes the value first and
 * then stores it. The registration at the end exposes the index form as an op.
 */
#include "packages/vehicle/vehicle_settings.h"

#include <string>

#include "engine/core/world.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/preference_store.h"

namespace vehicle {

ControlType VehicleSettings::controlType = ControlType::Keyboard;

void VehicleSettings::setControlTypeIndex(int index) {
  if (index < 0 || index > 2) {
    log("error: VehicleSettings: control type " + std::to_string(index) +
        " is not 0 (keyboard), 1 (mobile) or 2 (custom)");
    return;
  }
  // The cast relies on the range check above and on the enumerators being numbered 0 to 2. The
  // same numbers are stored, so renumbering them would change what saved choices mean.
  controlType = static_cast<ControlType>(index);
  if (auto* prefs = world().service<eng::PreferenceStore>(); prefs && !preferenceKey.empty())
    prefs->set(preferenceKey, index);
}

void VehicleSettings::onEnable() {
  auto* prefs = world().service<eng::PreferenceStore>();
  if (!prefs || preferenceKey.empty()) return;
  if (!prefs->has(preferenceKey)) {
    // Nothing chosen yet: a phone has no keyboard, so it starts on the on-screen controls.
    auto* facts = world().service<eng::DeviceFacts>();
    // Only Keyboard gives way here, so a Custom type set earlier by code survives enabling.
    if (facts && facts->touchScreen() && controlType == ControlType::Keyboard)
      controlType = ControlType::Mobile;
    return;
  }
  const int stored = prefs->get(preferenceKey);
  if (stored >= 0 && stored <= 2) controlType = static_cast<ControlType>(stored);
}

}  // namespace vehicle

const eng::EnumInfo& eng::EnumTraits<vehicle::ControlType>::info() {
  static const EnumInfo i{"ControlType", {{"Keyboard", 0}, {"Mobile", 1}, {"Custom", 2}}};
  return i;
}

ENG_COMPONENT_NAMED(vehicle::VehicleSettings, "VehicleSettings") {
  t.staticField("controlType", &vehicle::VehicleSettings::controlType);
  t.field("preferenceKey", &vehicle::VehicleSettings::preferenceKey);
  t.op("setControlType", &vehicle::VehicleSettings::setControlTypeIndex);
}
