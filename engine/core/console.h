// The debug console: one plain line per call. The latest lines are kept in memory (tests read
// them), every line is appended to a log file when one is set, and echoed to the terminal on
// request.
//
// Memory and disk stay bounded however long the game runs: the memory keeps a tail of at least
// tailLimit() lines (older ones are dropped in blocks; total() still counts them), and the log
// file is rotated when it passes logFileLimit() bytes: "<file>" becomes "<file>.1" (replacing
// the previous one) and a fresh "<file>" starts.
//
// Alerts are for what the player must know (progress not saved, a log that cannot be written):
// each goes to stderr at once, whatever the echo setting, and to the alert listener (the windowed
// player's banner line).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Console {
 public:
  static constexpr size_t kDefaultTailLimit = 4000;
  static constexpr std::uintmax_t kDefaultLogFileLimit = 8u << 20;

  Console() = default;
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Writes one line. Embedded newlines are kept as they are (a line is what one call wrote).
  void log(std::string_view line);
  // Writes "error: " + text; used by the exception boundary and for misuse of engine calls.
  void error(std::string_view text);

  // The lines kept in memory, oldest first: at least the last tailLimit() lines.
  const std::vector<std::string>& lines() const { return lines_; }
  size_t size() const { return lines_.size(); }
  // Every line written since the start or the last clear(), dropped ones included.
  size_t total() const { return dropped_ + lines_.size(); }
  // The kept lines from the one numbered `mark` (a total() taken earlier) on.
  std::vector<std::string> since(size_t mark) const;
  void clear() {
    lines_.clear();
    dropped_ = 0;
  }
  void setTailLimit(size_t lines) { tailLimit_ = lines ? lines : 1; }
  size_t tailLimit() const { return tailLimit_; }

  void setEcho(bool echo) { echo_ = echo; }
  // Appends every later line to `path`; returns false (and alerts) when it cannot be opened.
  bool openLogFile(const std::string& path);
  void closeLogFile();
  const std::string& logFilePath() const { return filePath_; }
  void setLogFileLimit(std::uintmax_t bytes) { fileLimit_ = bytes; }
  std::uintmax_t logFileLimit() const { return fileLimit_; }
  // Called with every line after it is stored (the play-test runner and the windowed overlay).
  void setListener(std::function<void(const std::string&)> listener) {
    listener_ = std::move(listener);
  }

  // Tells the player: "cityhaul: " + text on stderr, then the alert listener. Alerts are kept
  // (the last few) for whoever starts listening later.
  void alert(std::string_view text);
  const std::vector<std::string>& alerts() const { return alerts_; }
  void setAlertListener(std::function<void(const std::string&)> listener) {
    alertListener_ = std::move(listener);
  }
  // Where alerts go instead of stderr (tests); null restores stderr.
  void setAlertStream(std::FILE* stream) { alertStream_ = stream; }

 private:
  void writeToFile(std::string_view line);
  void rotate();

  std::vector<std::string> lines_;
  size_t dropped_ = 0;
  size_t tailLimit_ = kDefaultTailLimit;
  std::FILE* file_ = nullptr;
  std::string filePath_;
  std::uintmax_t fileBytes_ = 0;
  std::uintmax_t fileLimit_ = kDefaultLogFileLimit;
  bool fileFailing_ = false;
  bool echo_ = false;
  std::function<void(const std::string&)> listener_;
  std::vector<std::string> alerts_;
  std::function<void(const std::string&)> alertListener_;
  std::FILE* alertStream_ = nullptr;
};

// Appends to `path` with the descriptor closed on exec, so no program the game starts inherits
// it. Null (errno set) on failure.
std::FILE* openForAppend(const std::string& path);

// Moves `path` to `path` + ".1", replacing an older one. False when the move failed.
bool rotateFile(const std::string& path);

}  // namespace eng
