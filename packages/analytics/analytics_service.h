// The analytics service: logs an event by name, with no parameters. Each event becomes one JSON
// line {"time": seconds, "session": id, "event": name} appended to analytics.jsonl in the data
// folder (when one is given), and is kept in memory for tests and play-test expectations.
//
// The service can be set to fail, so that callers' failure handling can be exercised: logEvent
// then throws AnalyticsError and records nothing. A file that cannot be written fails the same
// way. Main thread; register it with world.setService<analytics::AnalyticsService>(&service).
#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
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

  // Throws AnalyticsError while failing or when the file cannot be written.
  void logEvent(const std::string& name);

  void setFailing(bool failing) { failing_ = failing; }
  bool failing() const { return failing_; }

  const std::vector<Event>& events() const { return events_; }
  size_t count(std::string_view name) const;
  bool has(std::string_view name) const { return count(name) > 0; }
  void clearEvents() { events_.clear(); }

  const std::string& sessionId() const { return sessionId_; }
  // The file events go to, or "" for memory only.
  const std::string& filePath() const { return path_; }

 private:
  std::string path_;
  std::function<double()> clock_;
  std::string sessionId_;
  std::FILE* file_ = nullptr;
  bool failing_ = false;
  std::vector<Event> events_;
};

}  // namespace analytics
