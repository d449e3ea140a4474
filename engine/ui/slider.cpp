/*
 * Constrains the values passed to the setters, updates the fill image and, from setValue alone,
 * runs the bindings on a change.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace eng {

float Slider::constrain(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN never equals itself, so a stored NaN would make setValue's change test true each time.
  if (std::isnan(v)) v = lo;
  v = clampf(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::setValue(float v) {
  float before = value;
  value = constrain(v);
  showFill();
  if (value == before) return;
  FieldValue event = FieldValue::ofFloat(value);
  runBindings(world(), onValueChanged, &event, "slider " + gameObject().path());
}

void Slider::setValueWithoutNotify(float v) {
  value = constrain(v);
  showFill();
}

void Slider::showFill() {
  if (fill) fill->setFillAmount(normalizedValue());
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // A reversed range works too: from 10 to 0, value 4 gives (4 - 10) / (0 - 10) = 0.6.
  return clamp01((value - minValue) / (maxValue - minValue));
}

ENG_COMPONENT(Slider) {
  t.base<Selectable>();
  t.field("minValue", &Slider::minValue);
  t.field("maxValue", &Slider::maxValue);
  t.field("wholeNumbers", &Slider::wholeNumbers);
  t.field("value", &Slider::value);
  t.field("onValueChanged", &Slider::onValueChanged);
  t.field("fill", &Slider::fill);
  t.op("setValue", &Slider::setValue);
}

}  // namespace eng
