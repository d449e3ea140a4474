// An image that empties when shown and then fills itself in 10 s of game time.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/image.h"

class loadingbar : public eng::Component {
 public:
  eng::Handle<eng::Image> LoadingImage;

  void onEnable() override;
  void onUpdate() override;

  static constexpr float kFillRate = 0.1f;  // per second of game time
};
