/*
 * A single operation, which the scene reaches by its registered name.
 */
#include "game/objectives/park_.h"

void park_::off_png() {
  gameObject().setActive(false);
}

ENG_COMPONENT(park_) {
  t.op("off_png", &park_::off_png);
}
