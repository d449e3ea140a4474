/*
 * Samples one frame's length at start and turns the wheel by that step: 0.02 s gives 10 degrees
 * per update.
 */
#include "game/objectives/WheelRotation.h"

void WheelRotation::onStart() {
  speed = world().time().deltaTime();
}

void WheelRotation::wheelrotate() {
  gameObject().rotate({speed * 500.0f, 0, 0}, true);
}

ENG_COMPONENT(WheelRotation) {
  t.field("speed", &WheelRotation::speed);
  t.op("wheelrotate", &WheelRotation::wheelrotate);
}
