/*
 * Progress is kept in the image's own fill amount, zeroed on activation and raised by game time,
 * so a time scale of 0 halts it.
 */
#include "game/loading/loadingbar.h"

void loadingbar::onEnable() {
  LoadingImage->setFillAmount(0);
}

void loadingbar::onUpdate() {
  LoadingImage->setFillAmount(LoadingImage->fillAmount + world().time().deltaTime() * kFillRate);
}

ENG_COMPONENT(loadingbar) {
  t.field("LoadingImage", &loadingbar::LoadingImage);
  t.check([](const loadingbar& c, eng::CheckReport& r) {
    r.require("LoadingImage", static_cast<bool>(c.LoadingImage));
  });
}
