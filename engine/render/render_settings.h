// Scene-wide drawing settings: the sky material, the ambient light colour, the look and the
// drawing quality.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/color.h"
#include "engine/render/look.h"
#include "engine/render/material.h"

namespace eng {

class PreferenceStore;

// low: no shadows, a shorter view, fewer effects; medium: shadows at a lower resolution; high.
enum class RenderQuality { Low = 0, Medium = 1, High = 2 };

const char* qualityName(RenderQuality q);
// "low", "medium", "high"; false for anything else.
bool parseQuality(std::string_view text, RenderQuality& out);

class RenderSettings {
 public:
  // The preference the settings screen stores the quality under (0 low, 1 medium, 2 high).
  static constexpr const char* kQualityKey = "graphicsQuality";

  // The sky drawn behind everything; empty for a plain background colour.
  MaterialRef skybox;
  Color ambientLight{0.4f, 0.4f, 0.4f, 1};
  // The look preset by name; empty: the sky material's look, else "day".
  std::string look;
  // The quality used when the preference store holds none (a command line option sets it).
  RenderQuality quality = RenderQuality::High;
  // True: the stored preference, when there is one, wins over `quality`.
  bool qualityFromPreference = true;

  const Look& activeLook() const;
  RenderQuality activeQuality(const PreferenceStore* prefs) const;
  // Sets the quality and stores it as the preference (what the settings screen calls).
  void setQuality(RenderQuality q, PreferenceStore* prefs);
};

}  // namespace eng
