/*
 * Offers one operation for scene controls; it changes the global control type without storing a
 * preference here.
 */
#include "game/menu/controls_switch.h"

#include "packages/vehicle/vehicle_settings.h"

void controls_switch::switch_controls_() {
  vehicle::VehicleSettings::setControlType(vehicle::ControlType::Mobile);
}

ENG_COMPONENT(controls_switch) {
  t.op("switch_controls_", &controls_switch::switch_controls_);
}
