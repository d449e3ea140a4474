// The analytics service: logs an event by name, with no parameters. Each event becomes one JSON
// line {"time": seconds, "session": id, "event": name} appended to analytics.jsonl in the data
// folder (when one is given), and is kept in memory for tests and play-test expectations.
//
// Memory and disk stay bounded: the memory keeps the latest events (at least tailLimit(); count()
// still counts every event by name), and the file is rotated past fileLimit() bytes to
// "analytics.jsonl.1" (replacing the previous one).
//
// The service can be set to fail, so that callers' failure handling can be exercised: logEvent
// then throws AnalyticsError and records nothing. A file that cannot be opened or written is the
// file's problem, not the caller's: the event is still logged in memory, the problem is told once
// (to the world console's alert, or stderr) and the file is tried again at the next event.
// Main thread; register it with world.setService<analytics::AnalyticsService>(&service).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {
class World;
}

namespace analytics {

class AnalyticsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  struct Event {
    double time = 0;  // seconds of the service's clock
    std::string sessionId;
    std::string name;
  };

  // `dataDir` empty: memory only. `clock` gives the time of an event (default: seconds of wall
  // time since the service was made); `sessionId` empty: a new random one.
  explicit AnalyticsService(std::string dataDir = "", std::function<double()> clock = {},
                            std::string sessionId = "");
  // Times events by the world's real-time clock (the simulated one in headless runs).
  AnalyticsService(eng::World& world, std::string dataDir, std::string sessionId = "");
  ~AnalyticsService();
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  // Throws AnalyticsError while failing (setFailing), and only then.
  void logEvent(const std::string& name);

  void setFailing(bool failing) { failing_ = failing; }
  bool failing() const { return failing_; }

  // The latest events, oldest first.
  const std::vector<Event>& events() const { return events_; }
  // Events of that name since the start or clearEvents(), including those no longer kept.
  size_t count(std::string_view name) const;
  bool has(std::string_view name) const { return count(name) > 0; }
  void clearEvents() {
    events_.clear();
    counts_.clear();
  }
  static constexpr size_t kDefaultTailLimit = 2000;
  static constexpr std::uintmax_t kDefaultFileLimit = 8u << 20;
  void setTailLimit(size_t events) { tailLimit_ = events ? events : 1; }
  void setFileLimit(std::uintmax_t bytes) { fileLimit_ = bytes; }
  // Why the file is not being written ("" while it is).
  const std::string& fileProblem() const { return fileProblem_; }
  // Where file problems are told (default: stderr, or the world console's alerts).
  void setAlert(std::function<void(const std::string&)> alert) { alert_ = std::move(alert); }

  const std::string& sessionId() const { return sessionId_; }
  // The file events go to, or "" for memory only.
  const std::string& filePath() const { return path_; }

 private:
  std::string path_;
  std::function<double()> clock_;
  std::string sessionId_;
  void writeLine(const std::string& text);
  bool openFile();
  void fileFailed(const std::string& why);

  std::FILE* file_ = nullptr;
  std::uintmax_t fileBytes_ = 0;
  std::uintmax_t fileLimit_ = kDefaultFileLimit;
  std::string fileProblem_;
  std::function<void(const std::string&)> alert_;
  bool failing_ = false;
  size_t tailLimit_ = kDefaultTailLimit;
  std::vector<Event> events_;
  std::unordered_map<std::string, size_t> counts_;
};

}  // namespace analytics
