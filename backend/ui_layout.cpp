#include "backend/ui_layout.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace backend {

namespace {

bool isGraphic(const eng::GameObject& o) {
  if (auto* img = o.getComponent<eng::Image>(); img && img->enabled()) return true;
  if (auto* txt = o.getComponent<eng::Text>(); txt && txt->enabled() && !txt->text.empty())
    return true;
  if (auto* sel = o.getComponent<eng::Selectable>(); sel && sel->enabled()) return true;
  return false;
}

// Walks `o` (active) in UI units of its canvas; `parent` is the parent's rectangle.
void place(eng::GameObject& o, const eng::UiRect& parent, float scale, UiLayout& out) {
  eng::UiRect r = parent;
  if (auto* rp = o.getComponent<eng::RectPlacement>()) r = rp->rectIn(parent);
  out.nodes.push_back({&o, {r.x * scale, r.y * scale, r.width * scale, r.height * scale}, scale});
  for (eng::GameObject* child : o.children())
    if (child->activeInHierarchy()) place(*child, r, scale, out);
}

}  // namespace

UiLayout layoutUi(const eng::World& world, float width, float height) {
  UiLayout out;
  std::vector<eng::Canvas*> canvases;
  for (eng::Canvas* c : world.findAllOfType<eng::Canvas>()) {
    if (!c->isActiveAndEnabled()) continue;
    // A canvas inside another one is laid out as part of the outer one.
    const eng::GameObject* p = c->gameObject().parent();
    bool nested = false;
    for (; p && !nested; p = p->parent()) nested = p->getComponent<eng::Canvas>() != nullptr;
    if (!nested) canvases.push_back(c);
  }
  std::stable_sort(
      canvases.begin(), canvases.end(),
      [](const eng::Canvas* a, const eng::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (eng::Canvas* c : canvases) {
    float scale = c->scaleFor(width, height);
    eng::GameObject& root = c->gameObject();
    eng::UiRect units{0, 0, width / scale, height / scale};
    out.nodes.push_back({&root, {0, 0, width, height}, scale});
    for (eng::GameObject* child : root.children())
      if (child->activeInHierarchy()) place(*child, units, scale, out);
  }
  return out;
}

eng::Selectable* UiLayout::controlAt(float x, float y) const {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (!it->rect.contains(x, y) || !isGraphic(*it->object)) continue;
    for (eng::GameObject* o = it->object; o; o = o->parent()) {
      if (auto* sel = o->getComponent<eng::Selectable>(); sel && sel->enabled())
        return sel->acceptsInput() ? sel : nullptr;
      if (o->getComponent<eng::Canvas>()) break;
    }
    return nullptr;
  }
  return nullptr;
}

const UiNode* UiLayout::find(const eng::GameObject* object) const {
  for (const UiNode& n : nodes)
    if (n.object == object) return &n;
  return nullptr;
}

}  // namespace backend
