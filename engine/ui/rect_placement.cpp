/*
 * Turns anchors, pivot, offset and size into a rectangle, climbing recursively through the
 * parents' placements to reach canvas units.
 */
#include "engine/ui/rect_placement.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas.h"

namespace eng {

UiRect RectPlacement::rectIn(const UiRect& parent) const {
  float x0 = parent.x + parent.width * anchorMin.x;
  float y0 = parent.y + parent.height * anchorMin.y;
  float x1 = parent.x + parent.width * anchorMax.x;
  float y1 = parent.y + parent.height * anchorMax.y;
  UiRect r;
  r.width = (x1 - x0) + size.x;
  r.height = (y1 - y0) + size.y;
  // The anchors' reference point is where the pivot would sit with a zero offset.
  float refX = x0 + (x1 - x0) * pivot.x;
  float refY = y0 + (y1 - y0) * pivot.y;
  // With a parent 200 wide at x 0, both anchors and the pivot at 0.5, size 100 and offset 10, refX
  // is 100 and x is 100 + 10 - 50 = 60.
  r.x = refX + offset.x - r.width * pivot.x;
  r.y = refY + offset.y - r.height * pivot.y;
  return r;
}

UiRect RectPlacement::canvasRect() const {
  GameObject* p = gameObject().parent();
  UiRect parentRect{0, 0, 1920, 1080};
  for (GameObject* o = p; o; o = o->parent()) {
    if (auto* c = o->getComponent<Canvas>()) {
      parentRect = UiRect{0, 0, c->referenceWidth, c->referenceHeight};
      break;
    }
  }
  // A direct parent that is the canvas keeps the reference rectangle; one with a placement
  // supplies its own, and one with neither leaves the canvas rectangle, skipping placements higher
  // up.
  if (p && !p->getComponent<Canvas>())
    if (auto* pr = p->getComponent<RectPlacement>()) parentRect = pr->canvasRect();
  return rectIn(parentRect);
}

ENG_COMPONENT(RectPlacement) {
  t.field("anchorMin", &RectPlacement::anchorMin);
  t.field("anchorMax", &RectPlacement::anchorMax);
  t.field("pivot", &RectPlacement::pivot);
  t.field("offset", &RectPlacement::offset);
  t.field("size", &RectPlacement::size);
}

}  // namespace eng
