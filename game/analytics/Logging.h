// The ads layer's console writer: the message's text, unchanged, as one console line.
#pragma once

#include <string_view>

class Logging {
 public:
  Logging() = delete;
  static void Log(std::string_view message);
};
