/*
 * Records named events with a time and a session id, in memory and, when a data folder is given,
 * as JSON lines in a file. logEvent() writes the line first and then updates the memory, so a file
 * failure is reported on the side and the event still counts. The file is opened lazily by the
 * first write and retried by later ones.
 */
#include "packages/analytics/analytics_service.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/console.h"
#include "engine/core/world.h"

namespace analytics {

namespace {

std::string newSessionId() {
  std::random_device rd;
  std::uniform_int_distribution<unsigned> hex(0, 15);
  std::string id(16, '0');
  for (char& c : id) c = "0123456789abcdef"[hex(rd)];
  return id;
}

}  // namespace

AnalyticsService::AnalyticsService(std::string dataDir, std::function<double()> clock,
                                   std::string sessionId)
    : clock_(std::move(clock)), sessionId_(std::move(sessionId)) {
  if (!clock_) {
    // steady_clock does not jump when the system time is changed, so event times never run
    // backwards.
    auto start = std::chrono::steady_clock::now();
    clock_ = [start] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
  }
  if (sessionId_.empty()) sessionId_ = newSessionId();
  if (!dataDir.empty()) path_ = (std::filesystem::path(dataDir) / kFileName).string();
}

// The clock and the alert hold references to the world and its console, so both must outlive their
// use here.
AnalyticsService::AnalyticsService(eng::World& world, std::string dataDir, std::string sessionId)
    : AnalyticsService(
          std::move(dataDir), [&world] { return world.time().realtimeSinceStartup(); },
          std::move(sessionId)) {
  eng::Console& console = world.console();
  alert_ = [&console](const std::string& text) { console.alert(text); };
}

AnalyticsService::~AnalyticsService() {
  if (file_) std::fclose(file_);
}

void AnalyticsService::fileFailed(const std::string& why) {
  if (!fileProblem_.empty()) return;  // told once, until the file works again
  fileProblem_ = why;
  const std::string text = "analytics: " + why + "; events are kept in memory only until it works";
  if (alert_)
    alert_(text);
  else
    std::fprintf(stderr, "cityhaul: %s\n", text.c_str());
}

bool AnalyticsService::openFile() {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  file_ = eng::openForAppend(path_);
  if (!file_) {
    fileFailed("cannot open " + path_ + ": " + std::strerror(errno));
    return false;
  }
  // Content left by an earlier run counts towards the limit too.
  const auto size = std::filesystem::file_size(path_, ec);
  fileBytes_ = ec ? 0 : size;
  return true;
}

void AnalyticsService::writeLine(const std::string& text) {
  // Rotates before the write: with a limit of 100, 90 bytes plus a line of 20 starts a new file,
  // while exactly 100 still fits. A line longer than the limit goes whole into an empty file.
  if (file_ && fileBytes_ > 0 && fileBytes_ + text.size() > fileLimit_) {
    std::fclose(file_);
    file_ = nullptr;
    eng::rotateFile(path_);
  }
  if (!file_ && !openFile()) return;
  // Flushing each line brings a write error to light at the event that caused it.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    fileFailed("cannot write " + path_ + ": " + std::strerror(errno));
    std::clearerr(file_);
    return;
  }
  fileBytes_ += text.size();
  // A successful write re-arms fileFailed(), so a later failure is told again.
  fileProblem_.clear();
}

void AnalyticsService::logEvent(const std::string& name) {
  if (failing_)
    throw AnalyticsError("the analytics service is unavailable; event \"" + name + "\" not sent");
  Event e{clock_(), sessionId_, name};
  if (!path_.empty()) {
    nlohmann::json line{{"time", e.time}, {"session", e.sessionId}, {"event", e.name}};
    // Names that are not valid UTF-8 are written with replacement characters, not refused.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // dump() with indent -1 stays on one line and escapes newlines in names, so this is the
    // record's only line break.
    text += '\n';
    writeLine(text);
  }
  // Trims in bulk to avoid shifting the vector at every event: with a limit of 2000, the list
  // grows to 4000, drops to 2000 and then takes the new one. The per-name counts are untouched.
  if (events_.size() >= 2 * tailLimit_)
    events_.erase(events_.begin(), events_.end() - static_cast<std::ptrdiff_t>(tailLimit_));
  ++counts_[name];
  events_.push_back(std::move(e));
}

size_t AnalyticsService::count(std::string_view name) const {
  auto it = counts_.find(std::string(name));
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace analytics
