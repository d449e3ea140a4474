// The settings panel: the sound switch ("sound", 1 on) and the control scheme ("control", 1 the
// steering wheel, anything else the buttons). Applies the sound switch to the listener volume and
// shows the controls that match the stored values. The music and effects switches ("IsMusicAuio",
// "IsSoundAuio", 1 plays) are what an AudioController obeys; their controls are optional. The
// music and effects volume sliders (0 to 100, SoundVolumes) are optional too: each shows the stored
// volume, with its percentage in a text beside it.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

class settingHandler : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // Scene fields, in declared order.
  Obj soundOn;                             // shown while sound is off
  Obj soundOff;                            // shown while sound is on
  Obj buttons;                             // shown while the button controls are chosen
  Obj steer;                               // shown while the steering-wheel controls are chosen
  Obj musicOn;                             // shown while the music is off (optional)
  Obj musicOff;                            // shown while the music plays (optional)
  Obj effectsOn;                           // shown while the other sounds are off (optional)
  Obj effectsOff;                          // shown while the other sounds play (optional)
  eng::Handle<eng::Slider> musicVolume;    // the music volume, 0..100 (optional)
  eng::Handle<eng::Text> musicPercent;     // "80%" beside it (optional)
  eng::Handle<eng::Slider> effectsVolume;  // the effects volume, 0..100 (optional)
  eng::Handle<eng::Text> effectsPercent;   // (optional)

  // Creates the missing values (1 each), then updateSettings.
  void onEnable() override;
  void soundSettings(int soundIndex);
  void controlSetting(int controlIndex);
  void musicSettings(int musicIndex);
  void effectsSettings(int effectsIndex);
  // Bound to the volume sliders' value changes: store the volume (rounded) and apply it.
  void musicVolumeChanged(float percent);
  void effectsVolumeChanged(float percent);
  void updateSettings();
};
