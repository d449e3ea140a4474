// Every preference key the game reads or writes, in one place. Keys are case-sensitive; values are
// 32-bit integers. Keys that end in a number are formed with PrefKeys::numbered.
#pragma once

#include <string>

struct PrefKeys {
  static constexpr const char* coins = "coins";
  static constexpr const char* levels_unlocked1 = "levels_unlocked1";  // progress of mode 0
  static constexpr const char* levels_unlocked2 = "levels_unlocked2";  // progress of mode 1
  static constexpr const char* levels_unlocked3 = "levels_unlocked3";  // progress of mode 2
  static constexpr const char* levels_unlocked = "levels_unlocked";    // read in any other mode
  static constexpr const char* free_drive = "free_drive";              // free mode's next drive
  static constexpr const char* vehicle = "vehicle";                    // + fleet position: owned
  static constexpr const char* sound = "sound";
  static constexpr const char* control = "control";
  static constexpr const char* SelectedPlayer = "SelectedPlayer";
  static constexpr const char* IsMusicAuio = "IsMusicAuio";
  static constexpr const char* IsSoundAuio = "IsSoundAuio";
  static constexpr const char* musicVolume = "musicVolume";      // percent, 0..100 (SoundVolumes)
  static constexpr const char* effectsVolume = "effectsVolume";  // percent, 0..100
  static constexpr const char* Ind = "Ind";
  static constexpr const char* levels = "levels";
  static constexpr const char* score = "score";
  static constexpr const char* speed = "speed";
  static constexpr const char* max = "max";
  static constexpr const char* PrivacyAccepted = "PrivacyAccepted";
  static constexpr const char* RemoveAds = "RemoveAds";
  static constexpr const char* Showing2XRewarded = "Showing2XRewarded";
  static constexpr const char* speedUnits = "speedUnits";                // 1 mph, else km/h
  static constexpr const char* cameraSensitivity = "cameraSensitivity";  // percent, 50..200
  // Also: "stars" + mode + "_" + level, a level's best stars (LevelStars::key), and the window
  // and graphics keys of eng::DisplaySettings ("graphicsQuality", "fullscreen", "windowSize").

  // A key followed by a number in plain decimal: numbered("vehicle", 3) is "vehicle3".
  static std::string numbered(const char* key, int n) { return key + std::to_string(n); }
};
