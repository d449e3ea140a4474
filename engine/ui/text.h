// A UI text: its content, colour and font size.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace eng {

class Text : public Component {
 public:
  std::string text;
  Color color = Color::black();
  int fontSize = 14;

  void setText(const std::string& t) { text = t; }
};

}  // namespace eng
