#include "engine/core/console.h"

namespace eng {

Console::~Console() { closeLogFile(); }

void Console::log(std::string_view line) {
  lines_.emplace_back(line);
  if (file_) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  if (echo_) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  if (listener_) listener_(lines_.back());
}

void Console::error(std::string_view text) {
  std::string line = "error: ";
  line += text;
  log(line);
}

bool Console::openLogFile(const std::string& path) {
  closeLogFile();
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void Console::closeLogFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace eng
