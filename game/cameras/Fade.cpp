/*
 * Runs one fade per activation: onEnable clears the alpha and stamps the start time, onUpdate sets
 * the alpha from the elapsed share, and lerpNow ends the work once the duration has passed. The
 * image must be set by the end of onCreate, as the later methods use it directly.
 */
#include "game/cameras/Fade.h"

void Fade::onCreate() {
  if (!image) image = gameObject().getComponent<eng::Image>();
}

void Fade::onEnable() {
  image->setAlpha(0);
  lerpNow = true;
  lerpStart = static_cast<float>(world().time().time());
}

void Fade::onUpdate() {
  if (!lerpNow) return;
  float elapsed = static_cast<float>(world().time().time()) - lerpStart;
  // A fade of no length is over at once (0 / 0 would make the alpha NaN).
  if (elapsed > lerpDuration || !(lerpDuration > 0)) {
    lerpNow = false;
    image->setAlpha(0);
    return;
  }
  // With a lerpDuration of 12, 3 seconds after activation give 3 / 12, an alpha of 0.25.
  image->setAlpha(eng::clamp01(elapsed / lerpDuration));
}

void Fade::onDisable() {
  image->setAlpha(0);
}

ENG_COMPONENT(Fade) {
  t.field("lerpDuration", &Fade::lerpDuration);
  t.field("lerpNow", &Fade::lerpNow);
  t.field("image", &Fade::image);
  t.field("lerpStart", &Fade::lerpStart);
  t.check([](const Fade& c, eng::CheckReport& r) {
    r.require("image", c.image || c.gameObject().getComponent<eng::Image>());
  });
}
