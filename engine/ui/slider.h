// A UI slider: a value between `minValue` and `maxValue` (rounded to whole numbers when asked).
// Changing the value through setValue keeps it in range and runs the value-changed bindings,
// which receive the new value. An authored value outside the range is brought into it when the
// slider is created. A `fill` image, when set, shows the value: its fill amount is the value's
// share of the range.
#pragma once

#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_binding.h"

namespace eng {

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  std::vector<UiBinding> onValueChanged;
  Handle<Image> fill;

  void setValue(float v);
  void setValueWithoutNotify(float v);
  // The value as a share of the range, 0..1.
  float normalizedValue() const;

  void onCreate() override { value = constrain(value); }
  void onStart() override { showFill(); }

 private:
  float constrain(float v) const;
  void showFill();
};

}  // namespace eng
