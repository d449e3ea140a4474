/*
 * Each option control reads its preference, works out the next choice, writes it back and ends in
 * refresh, which reads the preferences again to rebuild the labels. The preferences are thus the
 * only state the screen has. Numbered choices are clamped on reading, so a stored value out of
 * range cannot index past a table. CameraSensitivity takes the same stored percentage through
 * cameraPercent and applies it when it is enabled, so a later change reaches the camera at its
 * next enable.
 */
#include "game/menu/GameOptions.h"

#include <algorithm>

#include "engine/platform/display_settings.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"
#include "packages/vehicle/follow_camera.h"

using eng::DisplaySettings;

namespace {
int stored(const char* key, int fallback) {
  return Data_Handler::prefs().get(key, fallback);
}
}  // namespace

int GameOptions::cameraPercent() {
  return std::clamp(stored(PrefKeys::cameraSensitivity, 100), kMinCamera, kMaxCamera);
}

void GameOptions::cycleQuality() {
  // The clamp comes before the step: a stored 7 counts as 2 and goes round to 0.
  const int q = std::clamp(
      stored(DisplaySettings::graphicsQualityKey, DisplaySettings::kDefaultQuality), 0, 2);
  Data_Handler::prefs().set(DisplaySettings::graphicsQualityKey, (q + 1) % 3);
  refresh();
}

void GameOptions::toggleFullscreen() {
  // Anything but a stored 1 counts as off, so the first press with nothing stored turns fullscreen
  // on.
  Data_Handler::prefs().set(DisplaySettings::fullscreenKey,
                            stored(DisplaySettings::fullscreenKey, 0) == 1 ? 0 : 1);
  refresh();
}

void GameOptions::cycleWindowSize() {
  const int n = static_cast<int>(DisplaySettings::kWindowSizes.size());
  // The table needs at least one size, for the clamp's upper bound and for the modulo. With four
  // sizes, a stored 3 goes round to 0.
  const int i = std::clamp(stored(DisplaySettings::windowSizeKey, 0), 0, n - 1);
  Data_Handler::prefs().set(DisplaySettings::windowSizeKey, (i + 1) % n);
  refresh();
}

void GameOptions::toggleUnits() {
  Data_Handler::prefs().set(PrefKeys::speedUnits, stored(PrefKeys::speedUnits, 0) == 1 ? 0 : 1);
  refresh();
}

void GameOptions::cycleCamera() {
  // 100 goes to 125; 200 gives 225, which is past the maximum, and returns to 50.
  const int next = cameraPercent() + kCameraStep;
  Data_Handler::prefs().set(PrefKeys::cameraSensitivity, next > kMaxCamera ? kMinCamera : next);
  refresh();
}

void GameOptions::refresh() {
  static const char* qualities[] = {"low", "medium", "high"};
  const int q = std::clamp(
      stored(DisplaySettings::graphicsQualityKey, DisplaySettings::kDefaultQuality), 0, 2);
  qualityLabel->setText(std::string("Graphics: ") + qualities[q]);
  fullscreenLabel->setText(stored(DisplaySettings::fullscreenKey, 0) == 1 ? "Fullscreen: on"
                                                                          : "Fullscreen: off");
  const int n = static_cast<int>(DisplaySettings::kWindowSizes.size());
  const auto size = DisplaySettings::kWindowSizes[static_cast<size_t>(
      std::clamp(stored(DisplaySettings::windowSizeKey, 0), 0, n - 1))];
  windowLabel->setText("Window: " + std::to_string(size.width) + " x " +
                       std::to_string(size.height));
  unitsLabel->setText(stored(PrefKeys::speedUnits, 0) == 1 ? "Speed in mph" : "Speed in km/h");
  cameraLabel->setText("Camera: " + std::to_string(cameraPercent()) + "%");
}

void CameraSensitivity::onEnable() {
  auto* follow = gameObject().getComponent<vehicle::FollowCamera>();
  if (!follow) return;
  // A negative base_ means the sharpness has not been taken yet. Taking it once stops repeated
  // enables from compounding: a sharpness of 4 at 150% gives 6 each time, not 6 and then 9.
  if (base_ < 0) base_ = follow->rotationSharpness;
  follow->rotationSharpness = base_ * static_cast<float>(GameOptions::cameraPercent()) / 100.0f;
}

ENG_COMPONENT(GameOptions) {
  t.field("qualityLabel", &GameOptions::qualityLabel);
  t.field("fullscreenLabel", &GameOptions::fullscreenLabel);
  t.field("windowLabel", &GameOptions::windowLabel);
  t.field("unitsLabel", &GameOptions::unitsLabel);
  t.field("cameraLabel", &GameOptions::cameraLabel);
  t.op("cycleQuality", &GameOptions::cycleQuality);
  t.op("toggleFullscreen", &GameOptions::toggleFullscreen);
  t.op("cycleWindowSize", &GameOptions::cycleWindowSize);
  t.op("toggleUnits", &GameOptions::toggleUnits);
  t.op("cycleCamera", &GameOptions::cycleCamera);
  // refresh writes to all five labels without testing them, so each is required.
  t.check([](const GameOptions& c, eng::CheckReport& r) {
    r.require("qualityLabel", bool(c.qualityLabel));
    r.require("fullscreenLabel", bool(c.fullscreenLabel));
    r.require("windowLabel", bool(c.windowLabel));
    r.require("unitsLabel", bool(c.unitsLabel));
    r.require("cameraLabel", bool(c.cameraLabel));
  });
}

ENG_COMPONENT(CameraSensitivity) {}
