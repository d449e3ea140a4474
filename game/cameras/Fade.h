// Fades its image in from transparent to opaque over `lerpDuration` seconds of game time after
// each activation, then drops it back to transparent at once. Deactivating leaves it transparent.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/image.h"

class Fade : public eng::Component {
 public:
  float lerpDuration = 12;
  bool lerpNow = false;
  eng::Handle<eng::Image> image;  // the image on the same object (found when left unset)
  float lerpStart = 0;

  void onCreate() override;
  void onEnable() override;
  void onUpdate() override;
  void onDisable() override;
};
