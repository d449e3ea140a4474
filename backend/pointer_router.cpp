#include "backend/pointer_router.h"

#include <vector>

namespace backend {

bool PointerRouter::down(long long id, float x, float y, const UiLayout& layout) {
  up(id);  // a pointer that went down twice without going up lets go first
  auto* control = dynamic_cast<eng::PointerControl*>(layout.controlAt(x, y));
  if (!control) return false;
  const UiNode* node = layout.find(&control->gameObject());
  if (!node || !control->pointerDown({id, x, y, node->rect})) return false;
  held_[id] = control;
  return true;
}

bool PointerRouter::move(long long id, float x, float y, const UiLayout& layout) {
  auto it = held_.find(id);
  if (it == held_.end()) return false;
  eng::PointerControl* control = it->second.get();
  const UiNode* node = control ? layout.find(&control->gameObject()) : nullptr;
  if (!node) {  // gone, or no longer drawn: it has let go of the pointer itself or does now
    if (control) control->pointerUp(id);
    held_.erase(it);
    return true;
  }
  control->pointerMove({id, x, y, node->rect});
  return true;
}

bool PointerRouter::up(long long id) {
  auto it = held_.find(id);
  if (it == held_.end()) return false;
  if (eng::PointerControl* control = it->second.get()) control->pointerUp(id);
  held_.erase(it);
  return true;
}

void PointerRouter::releaseAll() {
  std::vector<long long> ids;
  for (const auto& [id, control] : held_) ids.push_back(id);
  for (long long id : ids) up(id);
}

}  // namespace backend
