/*
 * Turns the object by a per-frame step: a press zeroes the step, a drag derives it and the
 * direction from the pointer's readings, and release lets it drift on from the last values.
 */
#include "game/cameras/Spinner.h"

#include <cmath>

#include "engine/input/input.h"

void Spinner::onUpdate() {
  // Without an input service the pointer is simply never pressed.
  const eng::Input* in = world().service<eng::Input>();
  if (in && in->primaryDown()) {
    f_difX = 0;
    return;
  }
  eng::GameObject& self = gameObject();
  if (in && in->primaryHeld()) {
    float m = in->axis("Mouse X");
    f_difX = std::fabs(f_lastX - m);
    if (f_lastX < m) {
      i_direction = -1;
      self.rotate({0, -f_difX, 0}, true);
    }
    if (f_lastX > m) {
      i_direction = 1;
      self.rotate({0, f_difX, 0}, true);
    }
    // With a steady reading of 2 this stores -2, so the next frame's step is |-2 - 2| = 4 degrees.
    f_lastX = -m;
    return;
  }
  // Both tests run in the same frame, so near the limit the step holds: 0.52 drops to 0.47 and
  // goes back to 0.52.
  if (f_difX > 0.5f) f_difX -= 0.05f;
  if (f_difX < 0.5f) f_difX += 0.05f;
  self.rotate({0, f_difX * static_cast<float>(i_direction), 0}, true);
}

ENG_COMPONENT(Spinner) {
  t.field("f_lastX", &Spinner::f_lastX);
  t.field("f_difX", &Spinner::f_difX);
  t.field("f_steps", &Spinner::f_steps);
  t.field("i_direction", &Spinner::i_direction);
}
