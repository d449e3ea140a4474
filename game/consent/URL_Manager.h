// Opens web and store pages for the buttons that leave the game; each button passes its address.
#pragma once

#include <string>

#include "engine/core/world.h"

class URL_Manager : public eng::Component {
 public:
  // Hands `s` to the platform's address opener and returns at once; an address the opener
  // refuses (empty, or not http, https, market or mailto) leaves one console line.
  void openURL(const std::string& s);
};
