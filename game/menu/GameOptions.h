// The settings screen's further choices: graphics quality, fullscreen, window size, speed units
// and camera sensitivity. Each control goes round its choices and stores the new one under its
// own preference key at once; the labels say what is chosen.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/ui/text.h"

class GameOptions : public eng::Component {
 public:
  eng::Handle<eng::Text> qualityLabel;
  eng::Handle<eng::Text> fullscreenLabel;
  eng::Handle<eng::Text> windowLabel;
  eng::Handle<eng::Text> unitsLabel;
  eng::Handle<eng::Text> cameraLabel;

  void onEnable() override { refresh(); }
  void cycleQuality();  // high, low, medium, high, ...
  void toggleFullscreen();
  void cycleWindowSize();  // through eng::DisplaySettings::kWindowSizes
  void toggleUnits();      // km/h and mph
  void cycleCamera();      // 50% to 200% in steps of 25
  void refresh();

  // The stored camera sensitivity in percent (100 when absent, held within 50..200).
  static int cameraPercent();
  static constexpr int kMinCamera = 50, kMaxCamera = 200, kCameraStep = 25;
};

// On the driving camera: scales how quickly the chase camera swings behind the vehicle by the
// stored camera sensitivity.
class CameraSensitivity : public eng::Component {
 public:
  void onEnable() override;

 private:
  float base_ = -1;  // the camera's authored sharpness
};
