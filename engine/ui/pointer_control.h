// A control that follows the pointers held on it: the mouse, or fingers, several at once (a
// steering wheel turned by one finger while another holds a pedal).
//
// The window backend finds the control under a pointer going down (the same way a click finds
// a button) and then hands that pointer to it until it goes up, wherever it moves; tests and
// scripts call the same operations. Positions are window pixels (origin lower left) together
// with the control's rectangle as laid out. A control that ignores input takes no new pointer;
// one that is disabled or deactivated lets go of every pointer it holds.
#pragma once

#include <vector>

#include "engine/ui/rect_placement.h"
#include "engine/ui/selectable.h"

namespace eng {

struct PointerEvent {
  long long id = 0;  // which pointer: the mouse or a finger
  float x = 0, y = 0;
  UiRect rect;  // the control's rectangle
};

class PointerControl : public Selectable {
 public:
  // False (and nothing happens) when the control ignores input or already holds `id`.
  bool pointerDown(const PointerEvent& e);
  // Pointers this control does not hold are ignored.
  void pointerMove(const PointerEvent& e);
  void pointerUp(long long id);
  void releaseAll();
  bool held() const { return !pointers_.empty(); }
  bool holds(long long id) const;
  int pointersHeld() const { return static_cast<int>(pointers_.size()); }

  void onDisable() override { releaseAll(); }

 protected:
  virtual void onPointerDown(const PointerEvent& /*e*/) {}
  virtual void onPointerMove(const PointerEvent& /*e*/) {}
  virtual void onPointerUp(long long /*id*/) {}

 private:
  std::vector<long long> pointers_;
};

}  // namespace eng
