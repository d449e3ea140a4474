/*
 * Reads the stored "levels" at start and moves the scroll bar to one of four fixed positions, one
 * for each group of five levels. scrollFor picks the position and tells whether there is one;
 * onStart sets the bar only if so. ListenerMethod just logs the values it is given.
 */
#include "game/cameras/ScrollChecker.h"

#include <cstdio>

#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"

eng::Handle<ScrollChecker> ScrollChecker::instance;

// The upper bounds are inclusive: 5 gives 0, 6 gives 0.3266002 and 20 gives 0.9964239. Zero and
// negative numbers fall into the first group; above 20 `value` is left untouched.
bool ScrollChecker::scrollFor(int levels, float& value) {
  if (levels <= 5)
    value = 0;
  else if (levels <= 10)
    value = 0.3266002f;
  else if (levels <= 15)
    value = 0.6669168f;
  else if (levels <= 20)
    value = 0.9964239f;
  else
    return false;
  return true;
}

void ScrollChecker::onStart() {
  instance = this;
  float value = 0;
  if (scrollFor(Data_Handler::prefs().get(PrefKeys::levels, 0), value))
    instance->rect->setValue(value);
}

void ScrollChecker::ListenerMethod(float value) {
  // The list's position as a two-component value: it scrolls vertically only.
  char buf[64];
  std::snprintf(buf, sizeof buf, "ListenerMethod: (%.2f, %.2f)", 0.0, static_cast<double>(value));
  log(buf);
}

ENG_COMPONENT(ScrollChecker) {
  t.field("rect", &ScrollChecker::rect);
  t.op("ListenerMethod", &ScrollChecker::ListenerMethod);
  t.staticField("instance", &ScrollChecker::instance);
  t.check([](const ScrollChecker& c, eng::CheckReport& r) {
    r.require("rect", static_cast<bool>(c.rect));
  });
}
