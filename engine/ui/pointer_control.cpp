/*
 * Keeps the ids of the pointers held on a control, adding on down and erasing on up, and calls the
 * hooks only for those.
 */
#include "engine/ui/pointer_control.h"

#include <algorithm>

#include "engine/core/registry.h"

namespace eng {

bool PointerControl::holds(long long id) const {
  return std::find(pointers_.begin(), pointers_.end(), id) != pointers_.end();
}

bool PointerControl::pointerDown(const PointerEvent& e) {
  if (!acceptsInput() || holds(e.id)) return false;
  pointers_.push_back(e.id);
  onPointerDown(e);
  return true;
}

void PointerControl::pointerMove(const PointerEvent& e) {
  if (holds(e.id)) onPointerMove(e);
}

void PointerControl::pointerUp(long long id) {
  auto it = std::find(pointers_.begin(), pointers_.end(), id);
  if (it == pointers_.end()) return;
  // Erased before the hook, so held() inside onPointerUp counts only the remaining pointers and
  // releaseAll's loop gets shorter each turn.
  pointers_.erase(it);
  onPointerUp(id);
}

void PointerControl::releaseAll() {
  while (!pointers_.empty()) pointerUp(pointers_.back());
}

}  // namespace eng

namespace eng {

ENG_COMPONENT(PointerControl) {
  t.base<Selectable>();
  t.op("releaseAll", &PointerControl::releaseAll);
}

}  // namespace eng
