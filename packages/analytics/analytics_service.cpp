#include "packages/analytics/analytics_service.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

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
    auto start = std::chrono::steady_clock::now();
    clock_ = [start] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
  }
  if (sessionId_.empty()) sessionId_ = newSessionId();
  if (!dataDir.empty()) path_ = (std::filesystem::path(dataDir) / kFileName).string();
}

AnalyticsService::AnalyticsService(eng::World& world, std::string dataDir, std::string sessionId)
    : AnalyticsService(
          std::move(dataDir), [&world] { return world.time().realtimeSinceStartup(); },
          std::move(sessionId)) {}

AnalyticsService::~AnalyticsService() {
  if (file_) std::fclose(file_);
}

void AnalyticsService::logEvent(const std::string& name) {
  if (failing_)
    throw AnalyticsError("the analytics service is unavailable; event \"" + name + "\" not sent");
  Event e{clock_(), sessionId_, name};
  if (!path_.empty()) {
    if (!file_) {
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
      file_ = std::fopen(path_.c_str(), "a");
      if (!file_)
        throw AnalyticsError("cannot open " + path_ + ": " + std::strerror(errno) + "; event \"" +
                             name + "\" not sent");
    }
    nlohmann::json line{{"time", e.time}, {"session", e.sessionId}, {"event", e.name}};
    // Names that are not valid UTF-8 are written with replacement characters, not refused.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
      throw AnalyticsError("cannot write " + path_ + ": " + std::strerror(errno) + "; event \"" +
                           name + "\" not sent");
  }
  events_.push_back(std::move(e));
}

size_t AnalyticsService::count(std::string_view name) const {
  size_t n = 0;
  for (const auto& e : events_)
    if (e.name == name) ++n;
  return n;
}

}  // namespace analytics
