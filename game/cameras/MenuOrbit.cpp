/*
 * Advances an angle each frame and computes the whole camera pose afresh from it, so no error
 * builds up in the position.
 */
#include "game/cameras/MenuOrbit.h"

#include <cmath>

void MenuOrbit::onLateUpdate() {
  // The wrap keeps the angle within one turn, so it does not lose float precision as it runs on.
  angle = std::fmod(angle + degreesPerSecond * world().time().unscaledDeltaTime(), 360.0f);
  place();
}

void MenuOrbit::place() {
  const float a = angle * 3.14159265f / 180.0f;
  // Angle 0 gives an offset of (0, height, -radius), and 90 gives (-radius, height, 0).
  const eng::Vec3 at = centre + eng::Vec3{-std::sin(a) * radius, height, -std::cos(a) * radius};
  const eng::Vec3 look = centre + eng::Vec3{0, lookHeight, 0};
  gameObject().setPositionAndRotation(at, eng::Quat::lookRotation(look - at));
}

ENG_COMPONENT(MenuOrbit) {
  t.field("centre", &MenuOrbit::centre);
  t.field("radius", &MenuOrbit::radius);
  t.field("height", &MenuOrbit::height);
  t.field("lookHeight", &MenuOrbit::lookHeight);
  t.field("degreesPerSecond", &MenuOrbit::degreesPerSecond);
  t.field("angle", &MenuOrbit::angle);
  t.op("place", &MenuOrbit::place);
}
