// An image that fills itself in 6 s of game time; `LoadNextLevel` moves on to the next scene of
// the build list.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/image.h"

class loadingImage : public eng::Component {
 public:
  eng::Handle<eng::Image> LoadingImage;

  void onUpdate() override;
  // Loads, synchronously, the scene whose build index follows the active one.
  void LoadNextLevel();

  static constexpr float kFillSeconds = 6;
};
