// The settings panel: the sound switch ("sound", 1 on) and the control scheme ("control", 1 the
// steering wheel, anything else the buttons). Applies the sound switch to the listener volume and
// shows the controls that match the stored values.
#pragma once

#include "engine/core/world.h"

class settingHandler : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // Scene fields, in declared order.
  Obj soundOn;   // shown while sound is off
  Obj soundOff;  // shown while sound is on
  Obj buttons;   // shown while the button controls are chosen
  Obj steer;     // shown while the steering-wheel controls are chosen

  // Creates the missing values (1 each), then updateSettings.
  void onEnable() override;
  void soundSettings(int soundIndex);
  void controlSetting(int controlIndex);
  void updateSettings();
};
