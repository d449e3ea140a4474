// Scene-wide drawing settings: the sky material and the ambient light colour.
#pragma once

#include "engine/render/color.h"
#include "engine/render/material.h"

namespace eng {

class RenderSettings {
 public:
  // The sky drawn behind everything; empty for a plain background colour.
  MaterialRef skybox;
  Color ambientLight{0.4f, 0.4f, 0.4f, 1};
};

}  // namespace eng
