// The settings the window and the renderer read from the preference store: graphics quality,
// fullscreen and the window size. The game's settings screen writes them; the windowed player
// applies the window's while it runs, and the renderer reads the quality.
#pragma once

#include <array>

namespace eng {

struct DisplaySettings {
  static constexpr const char* graphicsQualityKey = "graphicsQuality";  // 0 low, 1 medium, 2 high
  static constexpr const char* fullscreenKey = "fullscreen";            // 1 fullscreen
  static constexpr const char* windowSizeKey = "windowSize";            // an entry of kWindowSizes

  enum Quality { Low = 0, Medium = 1, High = 2 };
  static constexpr int kDefaultQuality = High;  // when nothing is stored

  struct Size {
    int width, height;
  };
  static constexpr std::array<Size, 4> kWindowSizes{
      {{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 768}}};
};

}  // namespace eng
