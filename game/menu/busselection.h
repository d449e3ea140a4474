// Paints the bus body with the stored paint choice ("SelectedPlayer", 0 when absent).
#pragma once

#include <vector>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

class busselection : public eng::Component {
 public:
  std::vector<eng::MaterialRef> Colors;
  eng::Handle<eng::Renderer> Body;  // the bus body's mesh renderer

  void onStart() override;
};
