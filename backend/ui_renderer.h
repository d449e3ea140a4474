// Draws the laid-out UI and the player's overlays with the UI painter.
//
// Images draw as their colour (sprites are not loaded yet: a sprite image shows its tint), with
// their fill; the built-in sprites "circle" and "ring" draw as the disc or ring inscribed in
// their rectangle (the on-screen steering wheel). Texts draw centred in their rectangle at their
// font size times the canvas scale. A control's own image shows its state: dimmed while it is not
// interactable, lighter under the pointer, darker while pressed.
#pragma once

#include "backend/overlay.h"
#include "backend/ui_layout.h"
#include "backend/ui_painter.h"

namespace backend {

inline constexpr const char* kCircleSprite = "circle";
inline constexpr const char* kRingSprite = "ring";
inline constexpr const char* kStarSprite = "star";

// The tint a control's state gives its image.
eng::Color controlTint(eng::Color color, bool interactable, bool hovered, bool pressed);

void drawUi(UiPainter& painter, const UiLayout& layout, const eng::Selectable* hovered,
            const eng::Selectable* pressed);
// (px, py): the pointer, for the hover highlight of overlay buttons.
void drawOverlay(UiPainter& painter, const Overlay& overlay, float px, float py);

}  // namespace backend
