// Where every UI object of the loaded scenes sits on the window, in drawing order, and which
// control a click reaches.
//
// Each enabled canvas on an active object covers the whole window; its UI units are window
// pixels divided by the canvas's scale (Canvas::scaleFor). Below it, an object with a
// RectPlacement is placed in its parent's rectangle; an object without one takes its parent's
// rectangle; the cells of a GridLayout go where the grid puts them (those scrolled out are left
// out), and a ScrollBar's handle where the bar's value puts it, as long as the grid the bar
// scrolls shows only part of its rows (a bar whose grid fits is left out). Canvases draw by sorting
// order (then scene order); inside a canvas, parents draw before their children and later siblings
// over earlier ones.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_placement.h"

namespace eng {
class World;
class Selectable;
}  // namespace eng

namespace backend {

struct UiNode {
  eng::GameObject* object = nullptr;
  eng::UiRect rect;  // window pixels, origin at the lower left
  float scale = 1;   // window pixels per UI unit of its canvas
};

class UiLayout {
 public:
  std::vector<UiNode> nodes;  // back to front

  // The control that a click at (x, y) (window pixels, origin lower left) reaches: the topmost
  // drawn graphic (an enabled image or text, or a control) under the point, then the nearest
  // control among it and its ancestors. nullptr when the point hits no graphic, when that
  // graphic belongs to no control, or when the control ignores input: a panel drawn over a
  // button shields it.
  eng::Selectable* controlAt(float x, float y) const;
  // The node of `object`, or nullptr.
  const UiNode* find(const eng::GameObject* object) const;
};

UiLayout layoutUi(const eng::World& world, float windowWidth, float windowHeight);

}  // namespace backend
