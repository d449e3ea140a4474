/*
 * Registers the text's fields and its setText operation by name.
 */
#include "engine/ui/text.h"

#include "engine/core/registry.h"

namespace eng {

ENG_COMPONENT(Text) {
  t.field("text", &Text::text);
  t.field("color", &Text::color);
  t.field("fontSize", &Text::fontSize);
  t.op("setText", &Text::setText);
}

}  // namespace eng
