#include "game/loading/loading_with_scene.h"

#include <string>

#include "game/loading/scene_loads.h"

std::string loading_with_scene::percent(float fill) {
  return std::to_string(static_cast<int>(fill * 100.0f)) + "%";
}

eng::Image& loading_with_scene::bar() const {
  auto* image = slider_.deref().getComponent<eng::Image>();
  if (!image) throw eng::MissingReference("missing reference: slider_ has no image");
  return *image;
}

void loading_with_scene::showProgress(float fill) {
  eng::Image& image = bar();
  image.setFillAmount(fill);
  if (fillcounter) fillcounter->setText(percent(image.fillAmount));
}

void loading_with_scene::onEnable() {
  // A transition from a finished level (time scale 0.01) continues at full speed.
  const float before = world().time().timeScale();
  world().setTimeScale(1.0f);
  showProgress(0.0f);
  if (load_scene)
    startSequence(loadSequence(before));
  else
    startSequence(hideSequence());
}

void loading_with_scene::onUpdate() {
  if (load_scene) return;  // the load sequence drives the bar
  showProgress(bar().fillAmount + world().time().unscaledDeltaTime() * kCosmeticRate);
}

eng::Sequence loading_with_scene::loadSequence(float timeScaleBefore) {
  co_await eng::waitRealSeconds(kWaitBeforeLoad);
  co_await eng::nextFrame();
  if (!SceneLoads::exists(scene_number, "loading_with_scene")) {
    // Nothing is loaded: the player is back where the screen was shown, as it was.
    world().setTimeScale(timeScaleBefore);
    gameObject().setActive(false);
    co_return;
  }
  SceneLoads::Async load = SceneLoads::loadAsync(scene_number);
  while (!load.isDone()) {
    const float progress = load.progress();
    showProgress(progress);
    if (progress >= 0.9f) load.allowActivation();
    co_await eng::nextFrame();
  }
}

eng::Sequence loading_with_scene::hideSequence() {
  co_await eng::waitRealSeconds(kCosmeticShow);
  gameObject().setActive(false);
}

ENG_COMPONENT(loading_with_scene) {
  t.field("scene_number", &loading_with_scene::scene_number);
  t.field("fillcounter", &loading_with_scene::fillcounter);
  t.field("slider_", &loading_with_scene::slider_);
  t.field("load_scene", &loading_with_scene::load_scene);
  t.check([](const loading_with_scene& c, eng::CheckReport& r) {
    r.require("slider_", static_cast<bool>(c.slider_));
    if (c.slider_ && !c.slider_->getComponent<eng::Image>())
      r.fail("slider_", "the bar object has no Image");
    if (!c.load_scene) return;
    // Checked against the build list where one is at hand, else only for a possible index.
    if (c.scene_number < 0 || (SceneLoads::haveBuildList() && !SceneLoads::valid(c.scene_number)))
      r.fail("scene_number",
             "build index " + std::to_string(c.scene_number) + " names no scene of the build list");
  });
}
