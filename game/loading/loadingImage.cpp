/*
 * Adds each frame's share of kFillSeconds to the image's current fill, so filling starts from
 * whatever amount the image already has.
 */
#include "game/loading/loadingImage.h"

#include "game/loading/scene_loads.h"

void loadingImage::onUpdate() {
  LoadingImage->setFillAmount(LoadingImage->fillAmount + world().time().deltaTime() / kFillSeconds);
}

void loadingImage::LoadNextLevel() {
  // Without a scene manager this is 0, which exists() refuses, so load() is not reached.
  const int next = SceneLoads::activeIndex() + 1;
  if (SceneLoads::exists(next, "loadingImage")) SceneLoads::load(next);
}

ENG_COMPONENT(loadingImage) {
  t.field("LoadingImage", &loadingImage::LoadingImage);
  t.op("LoadNextLevel", &loadingImage::LoadNextLevel);
  t.check([](const loadingImage& c, eng::CheckReport& r) {
    r.require("LoadingImage", static_cast<bool>(c.LoadingImage));
  });
}
