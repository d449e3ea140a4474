// What the result panels say besides the coins: the stars a completed level earned by the time
// left (the best of every try kept per level), and why a level failed.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// On the success panel: when it is shown, lights one to three stars by the share of the limit
// left and stores the level's best.
class LevelStars : public eng::Component {
 public:
  std::vector<eng::Handle<eng::Image>> stars;  // left to right
  eng::Handle<eng::Text> caption;              // optional: "1:05 left"
  eng::Handle<eng::GameObject> timer;          // the level's countdown (TimeController)
  eng::Color lit{1, 0.8f, 0.15f, 1};
  eng::Color unlit{0.3f, 0.3f, 0.35f, 0.9f};

  // The stars earned this time, set when the panel is shown.
  int earned = 0;

  void onEnable() override;

  // 3 with half the limit or more left, 2 with a quarter or more, 1 otherwise; a level without
  // a limit earns 3.
  static int starsFor(float secondsLeft, float limitSeconds);
  // The preference key of a level's best: "stars" + mode + "_" + level ("stars0_3").
  static std::string key(int mode, int level);
  // The stored best of a level, 0 when it has none.
  static int best(int mode, int level);
  // Stores `stars` for the level unless it already has as many or more.
  static void record(int mode, int level, int stars);
};

// On the fail panel: shows why the level failed (the level controller's reason).
class FailReason : public eng::Component {
 public:
  eng::Handle<eng::Text> reason;
  void onEnable() override;
};
