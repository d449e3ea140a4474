// A loading screen. Shown by making its object active: as a real transition it restores full
// speed, waits 4 s of real time and loads `scene_number` in the background, showing the progress
// on its bar and label; as a cosmetic overlay (`load_scene` false) it fills its bar on its own and
// hides itself after 3 s of real time.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class loading_with_scene : public eng::Component {
 public:
  // Scene fields, in declared order.
  int scene_number = 0;                  // build index of the scene to load
  eng::Handle<eng::Text> fillcounter;    // percentage label, optional
  eng::Handle<eng::GameObject> slider_;  // the bar: an object with an image
  bool load_scene = true;

  void onEnable() override;
  void onUpdate() override;

  // The percentage label's text for a fill amount: the integer part of fill x 100, then "%".
  static std::string percent(float fill);

  static constexpr double kWaitBeforeLoad = 4.0;  // real seconds
  static constexpr double kCosmeticShow = 3.0;    // real seconds
  static constexpr float kCosmeticRate = 0.3f;    // fill per real second

 private:
  eng::Sequence loadSequence(float timeScaleBefore);
  eng::Sequence hideSequence();
  eng::Image& bar() const;
  void showProgress(float fill);
};
