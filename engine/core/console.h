// The debug console: one plain line per call. Lines are kept in memory (tests read them), appended
// to a log file when one is set, and echoed to the terminal on request.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Console {
 public:
  Console() = default;
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Writes one line. Embedded newlines are kept as they are (a line is what one call wrote).
  void log(std::string_view line);
  // Writes "error: " + text; used by the exception boundary and for misuse of engine calls.
  void error(std::string_view text);

  const std::vector<std::string>& lines() const { return lines_; }
  size_t size() const { return lines_.size(); }
  void clear() { lines_.clear(); }

  void setEcho(bool echo) { echo_ = echo; }
  // Appends every later line to `path`; returns false when the file cannot be opened.
  bool openLogFile(const std::string& path);
  void closeLogFile();
  // Called with every line after it is stored (the play-test runner and the windowed overlay).
  void setListener(std::function<void(const std::string&)> listener) {
    listener_ = std::move(listener);
  }

 private:
  std::vector<std::string> lines_;
  std::FILE* file_ = nullptr;
  bool echo_ = false;
  std::function<void(const std::string&)> listener_;
};

}  // namespace eng
