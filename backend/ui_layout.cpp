#include "backend/ui_layout.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_bar.h"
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

// What the grids laid out so far say about the scroll bars that scroll them (a bar comes after
// its grid in the scene): how much of the grid shows; a bar whose grid fits is left out.
using GridBars = std::unordered_map<const eng::ScrollBar*, float>;

// A scroll bar's handle: `size` of the bar's length, at its value (top to bottom when vertical);
// across the bar it keeps its own placement.
eng::UiRect handleRect(const eng::ScrollBar& bar, const eng::GameObject& handle,
                       const eng::UiRect& r, float size) {
  eng::UiRect h = r;
  if (auto* rp = handle.getComponent<eng::RectPlacement>()) h = rp->rectIn(r);
  const float value = bar.value;
  if (r.height > r.width) {
    h.height = r.height * size;
    h.y = r.y + (r.height - h.height) * (1 - value);
  } else {
    h.width = r.width * size;
    h.x = r.x + (r.width - h.width) * value;
  }
  return h;
}

void place(eng::GameObject& o, const eng::UiRect& parent, float scale, UiLayout& out,
           GridBars& bars);

void placeAt(eng::GameObject& o, const eng::UiRect& r, float scale, UiLayout& out, GridBars& bars) {
  out.nodes.push_back({&o, {r.x * scale, r.y * scale, r.width * scale, r.height * scale}, scale});
  const auto* bar = o.getComponent<eng::ScrollBar>();
  std::vector<eng::GameObject*> cells;
  for (eng::GameObject* child : o.children())
    if (child->activeInHierarchy()) cells.push_back(child);
  if (auto* grid = o.getComponent<eng::GridLayout>(); grid && grid->enabled()) {
    const eng::ScrollBar* scroller = grid->scrollBar.get();
    const eng::GridLayout::Placement p =
        grid->place(r, cells.size(), scale, scroller ? float(scroller->value) : 0.0f);
    if (scroller) bars[scroller] = p.scrolls ? p.shownShare : -1;
    for (size_t i = 0; i < cells.size(); ++i)
      if (p.shown[i]) placeAt(*cells[i], p.cells[i], scale, out, bars);
    return;
  }
  for (eng::GameObject* child : cells) {
    if (bar && bar->handle.get() == child) {
      const auto it = bars.find(bar);
      placeAt(*child, handleRect(*bar, *child, r, it != bars.end() ? it->second : float(bar->size)),
              scale, out, bars);
    } else {
      place(*child, r, scale, out, bars);
    }
  }
}

// Walks `o` (active) in UI units of its canvas; `parent` is the parent's rectangle.
void place(eng::GameObject& o, const eng::UiRect& parent, float scale, UiLayout& out,
           GridBars& bars) {
  if (auto* bar = o.getComponent<eng::ScrollBar>()) {
    const auto it = bars.find(bar);
    if (it != bars.end() && it->second < 0) return;  // its grid fits: nothing to scroll
  }
  eng::UiRect r = parent;
  if (auto* rp = o.getComponent<eng::RectPlacement>()) r = rp->rectIn(parent);
  placeAt(o, r, scale, out, bars);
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
    GridBars bars;
    for (eng::GameObject* child : root.children())
      if (child->activeInHierarchy()) place(*child, units, scale, out, bars);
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
