/*
 * Walks the laid-out nodes, then separately the overlay items, and turns each into painter calls
 * in list order, so later entries cover earlier ones. Nothing reaches the window until the painter
 * is flushed. Both paths take their state colours from controlTint().
 */
#include "backend/ui_renderer.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/pointer_control.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace backend {

// The first state that applies wins: not interactable, then pressed, then hovered. A channel of
// 0.5 becomes 0.39 when pressed and 0.575 when hovered, while a channel already at 1 does not
// change on hover. Only the disabled state touches alpha.
eng::Color controlTint(eng::Color c, bool interactable, bool hovered, bool pressed) {
  auto scale = [&](float k) { return eng::Color{c.r * k, c.g * k, c.b * k, c.a}; };
  if (!interactable) return {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.5f};
  if (pressed) return scale(0.78f);
  if (hovered)
    return {c.r + (1 - c.r) * 0.15f, c.g + (1 - c.g) * 0.15f, c.b + (1 - c.b) * 0.15f, c.a};
  return c;
}

void drawUi(UiPainter& painter, const UiLayout& layout, const eng::Selectable* hovered,
            const eng::Selectable* pressed) {
  for (const UiNode& node : layout.nodes) {
    const eng::GameObject& o = *node.object;
    if (auto* img = o.getComponent<eng::Image>(); img && img->enabled()) {
      eng::Color c = img->color;
      // A disabled control leaves its image untinted.
      if (auto* sel = o.getComponent<eng::Selectable>(); sel && sel->enabled()) {
        // A wheel or pedal looks pressed while a finger (or the mouse) holds it.
        auto* held = dynamic_cast<const eng::PointerControl*>(sel);
        c = controlTint(c, sel->interactable, sel == hovered,
                        sel == pressed || (held && held->held()));
      }
      // The disc and the star ignore the image's fill settings; the ring honours them only for
      // Radial360.
      if (img->sprite == kCircleSprite)
        painter.ellipse(node.rect, c);
      else if (img->sprite == kRingSprite)
        // A ring filled radially shows that share of its turn (a progress ring).
        painter.arc(node.rect, c, 0.72f,
                    img->fillMethod == eng::FillMethod::Radial360 ? float(img->fillAmount) : 1.0f);
      else if (img->sprite == kStarSprite)
        painter.star(node.rect, c);
      else
        painter.fill(node.rect, c, img->fillMethod, img->fillAmount);
    }
    // Drawn after the object's own image, so it lies on top, and in its own colour whatever the
    // control's state. Size 20 at scale 1.5 gives 30 pixels.
    if (auto* txt = o.getComponent<eng::Text>(); txt && txt->enabled() && !txt->text.empty())
      painter.text(node.rect, txt->text, static_cast<float>(txt->fontSize) * node.scale,
                   txt->color);
  }
}

void drawOverlay(UiPainter& painter, const Overlay& overlay, float px, float py) {
  for (const OverlayItem& it : overlay.items) {
    switch (it.kind) {
      case OverlayItem::Kind::Panel:
        painter.rect(it.rect, it.color);
        break;
      case OverlayItem::Kind::Label:
        painter.text(it.rect, it.text, it.textSize, it.color, it.align);
        break;
      case OverlayItem::Kind::Button:
        // Overlay buttons show hover only; they are passed as interactable and never pressed.
        painter.rect(it.rect, controlTint(it.color, true, it.rect.contains(px, py), false));
        painter.frame(it.rect, {1, 1, 1, 0.35f}, 2);
        painter.text(it.rect, it.text, it.textSize, eng::Color::white());
        break;
    }
  }
}

}  // namespace backend
