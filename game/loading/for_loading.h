// An overlay with a native-ad panel whose close control appears after a countdown: when the
// amount, counted down in game time, falls to 1, or after 10 s of real time, whichever comes
// first. Shown while the game is frozen (time scale 0) it counts down in real seconds instead.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class for_loading : public eng::Component {
 public:
  // Scene fields, in declared order.
  eng::Handle<eng::Image> loadingbar;  // countdown bar: fill = remaining amount / 10
  eng::Handle<eng::Text> textind;      // the remaining amount as a whole number
  float currntamount = 10;             // remaining amount; 10 on every activation
  float speed = 1;                     // amount removed per second of game time
  eng::Handle<eng::GameObject> crossButton;
  eng::Handle<eng::GameObject> nativeAd;
  eng::Handle<eng::Text> timer;  // real-time countdown label, optional

  void onEnable() override;
  void onUpdate() override;

  static constexpr float kStartAmount = 10;
  static constexpr double kCloseAfter = 10.0;  // real seconds
  static constexpr int kCountdownFrom = 10;

 private:
  eng::Sequence closeSequence();
  eng::Sequence countdown(int n);
  void revealClose();
};
