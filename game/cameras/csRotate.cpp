/*
 * Registers the three per-axis angles as fields under their member names.
 */
#include "game/cameras/csRotate.h"

ENG_COMPONENT(csRotate) {
  t.field("XRotateSpeed", &csRotate::XRotateSpeed);
  t.field("YRotateSpeed", &csRotate::YRotateSpeed);
  t.field("ZRotateSpeed", &csRotate::ZRotateSpeed);
}
