// Flags the ads layer shares. Class-level: they live for the whole process and are never stored.
#pragma once

#include <string>

class Constantss {
 public:
  Constantss() = delete;

  // The remote ads switch: while it holds "0", the full-screen formats refuse to load.
  static std::string adsRemoteConfigStatus;
  // True from the moment an interstitial or non-rewarded video opens until it closes.
  static bool isAdPlaying;
  // The ads layer's own pause flag (not the level timer's).
  static bool isGamePaused;
  static bool showInterstitial;
};
