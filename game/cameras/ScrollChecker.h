// Scrolls the level list to the page of the highest level reached ("levels"), at start.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/scroll_bar.h"

class ScrollChecker : public eng::Component {
 public:
  eng::Handle<eng::ScrollBar> rect;

  static eng::Handle<ScrollChecker> instance;

  void onStart() override;
  // Bound to the list's value-changed event.
  void ListenerMethod(float value);

  // The scroll value for a stored "levels"; false when the list is to stay where it is.
  static bool scrollFor(int levels, float& value);
};
