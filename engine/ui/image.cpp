/*
 * Registers the image's fields and setters by name, with the names of the fill methods.
 */
#include "engine/ui/image.h"

#include "engine/core/registry.h"

namespace eng {

const EnumInfo& EnumTraits<FillMethod>::info() {
  // The numbers follow the enum's order, so reordering it means renumbering here.
  static const EnumInfo i{
      "FillMethod",
      {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}}};
  return i;
}

ENG_COMPONENT(Image) {
  t.field("color", &Image::color);
  t.field("sprite", &Image::sprite);
  t.field("fillAmount", &Image::fillAmount);
  t.field("fillMethod", &Image::fillMethod);
  t.op("setFillAmount", &Image::setFillAmount);
  t.op("setAlpha", &Image::setAlpha);
}

}  // namespace eng
