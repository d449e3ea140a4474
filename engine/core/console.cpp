/*
 * Keeps recent console lines in memory and copies them to an optional log file, standard output
 * and a listener. The file is rotated when the next line would pass its size limit. Trouble with
 * the file goes to alert(), which bypasses log(), so a failed write cannot trigger another write.
 */
#include "engine/core/console.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {
constexpr size_t kAlertsKept = 8;
}

std::FILE* openForAppend(const std::string& path) {
  return std::fopen(path.c_str(), "ae");
}

bool rotateFile(const std::string& path) {
  // An earlier ".1" file is replaced, so one old log is kept at most.
  std::error_code ec;
  std::filesystem::rename(path, path + ".1", ec);
  return !ec;
}

Console::~Console() {
  closeLogFile();
}

void Console::log(std::string_view line) {
  // Dropping in blocks of tailLimit_ lines keeps the cost per line constant.
  if (lines_.size() >= 2 * tailLimit_) {
    // With a tailLimit_ of 100, the line arriving at 200 stored lines drops the oldest 100 and
    // becomes the 101st.
    const size_t drop = lines_.size() - tailLimit_;
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    dropped_ += drop;
  }
  lines_.emplace_back(line);
  if (file_) writeToFile(line);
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

std::vector<std::string> Console::since(size_t mark) const {
  // Marks count lines from the beginning, dropped ones included. After 100 drops, mark 150 starts
  // at index 50, while mark 30 starts at the oldest line still held.
  const size_t from = mark > dropped_ ? mark - dropped_ : 0;
  if (from >= lines_.size()) return {};
  return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
}

void Console::writeToFile(std::string_view line) {
  // The extra 1 is the newline. An empty file is never rotated, so a line longer than the limit is
  // still written.
  if (fileBytes_ + line.size() + 1 > fileLimit_ && fileBytes_ > 0) rotate();
  // rotate() leaves file_ null when it cannot reopen the log.
  if (!file_) return;
  const bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                  std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  if (ok) {
    fileBytes_ += line.size() + 1;
    // fileFailing_ limits an outage to one alert when it begins and one when writing works again.
    if (fileFailing_) {
      fileFailing_ = false;
      alert("the console log " + filePath_ + " is being written again");
    }
  } else if (!fileFailing_) {
    fileFailing_ = true;
    alert("cannot write the console log " + filePath_ + ": " + std::strerror(errno) +
          "; lines are kept in memory only until it can");
  }
  // Resets the stream's error flag so the next line is tried afresh.
  std::clearerr(file_);
}

void Console::rotate() {
  std::fclose(file_);
  file_ = nullptr;
  if (!rotateFile(filePath_))
    alert("cannot rotate the console log " + filePath_ + ": " + std::strerror(errno));
  file_ = openForAppend(filePath_);
  fileBytes_ = 0;
  if (!file_)
    alert("cannot open the console log " + filePath_ + ": " + std::strerror(errno) +
          "; lines are kept in memory only");
}

bool Console::openLogFile(const std::string& path) {
  closeLogFile();
  filePath_ = path;
  file_ = openForAppend(path);
  if (!file_) {
    alert("cannot open the console log " + path + ": " + std::strerror(errno) +
          "; lines are kept in memory only");
    return false;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // Existing content counts towards the limit, since the file is opened for appending.
  fileBytes_ = ec ? 0 : size;
  fileFailing_ = false;
  return true;
}

void Console::closeLogFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void Console::alert(std::string_view text) {
  std::string line = "cityhaul: ";
  line += text;
  line += '\n';
  std::FILE* out = alertStream_ ? alertStream_ : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
  if (alerts_.size() >= kAlertsKept) alerts_.erase(alerts_.begin());
  alerts_.emplace_back(text);
  if (alertListener_) alertListener_(alerts_.back());
}

}  // namespace eng
