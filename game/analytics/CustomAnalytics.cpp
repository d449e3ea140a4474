/*
 * Builds event names from level data, sends each to the analytics service and echoes it to the
 * console. The logging methods do their sending inside guarded, which turns whatever is thrown
 * there into one console line worded by describeFailure. Inside a guarded body the send comes
 * first, so the echo lines appear only when the service call returned without throwing.
 */
#include "game/analytics/CustomAnalytics.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/world.h"
#include "packages/analytics/analytics_service.h"

namespace {

void line(const std::string& text) {
  eng::world().console().log(text);
}

// Throws when no service is running, so it is called only from guarded bodies, where that becomes
// a console line.
void send(const std::string& eventName) {
  auto* service = eng::world().service<analytics::AnalyticsService>();
  if (!service) throw std::runtime_error("no analytics service is running");
  service->logEvent(eventName);
}

// Works on its own copy, so the caller's text keeps its spaces; other whitespace, such as tabs,
// passes through.
std::string underscored(std::string text) {
  for (char& c : text)
    if (c == ' ') c = '_';
  return text;
}

// __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter; when it fails, the
// mangled name is returned as it is.
std::string demangled(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : mangled;
}

// Runs the guarded part of an operation.
template <class F>
void guarded(F&& body) {
  try {
    body();
  } catch (...) {
    line("Analytics: Error in Analytics: " +
         CustomAnalytics::describeFailure(std::current_exception()));
  }
}

}  // namespace

// An exception_ptr can be inspected only by rethrowing it, and it must not be null, as rethrowing
// a null one is undefined. A std::runtime_error holding "x" gives "std::runtime_error: x"; a
// thrown int has no message and gives "int: (no message)" where the runtime can tell its type.
std::string CustomAnalytics::describeFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return demangled(typeid(e).name()) + ": " + e.what();
  } catch (...) {
#ifdef __EMSCRIPTEN__
    // The web runtime's exceptions (JavaScript-based) do not tell the type of a foreign one.
    const std::type_info* t = nullptr;
#else
    const std::type_info* t = abi::__cxa_current_exception_type();
#endif
    return (t ? demangled(t->name()) : std::string("unknown")) + ": (no message)";
  }
}

void CustomAnalytics::logDesignEvent(const std::string& eventName) {
  const std::string name = underscored(eventName);
  guarded([&] {
    send(name);
    line("Analytics: " + name);
  });
}

void CustomAnalytics::logLevelStarted(const std::string& level, const std::string& levelNo) {
  line("level  " + level);
  guarded([&] {
    send("level_started_" + level + "_" + levelNo);
    line("Analytics: level_started" + level + "_" + levelNo);
    line("Analytics: logLevelStarted:" + level + ":" + levelNo);
  });
}

// The world does not enter the event name: ("w", "Old Town", "3") sends
// "level_started_Old_Town_3".
void CustomAnalytics::logLevelStarted(const std::string& /*world*/, const std::string& level,
                                      const std::string& levelNo) {
  const std::string L = underscored(level);
  guarded([&] {
    send("level_started_" + L + "_" + levelNo);
    line("Analytics: level_started" + L + "_" + levelNo);
  });
}

void CustomAnalytics::logLevelFailed(const std::string& level, const std::string& levelNo) {
  const std::string L = underscored(level);
  guarded([&] {
    send("level_failed_" + L + "_" + levelNo);
    line("Analytics: level_failed_" + L + "_" + levelNo);
  });
}

// The world shows up only in the last console line: ("w", "Old Town", "4") sends
// "level_failed_Old_Town_4" and ends with "logLevelFailed:w:Old_Town:4".
void CustomAnalytics::logLevelFailed(const std::string& world, const std::string& level,
                                     const std::string& levelNo) {
  const std::string L = underscored(level);
  guarded([&] {
    send("level_failed_" + L + "_" + levelNo);
    line("Analytics: level_failed_" + L + "_" + levelNo);
    line("Analytics: logLevelFailed:" + world + ":" + L + ":" + levelNo);
  });
}

void CustomAnalytics::logLevelCompleted(const std::string& level, const std::string& levelNo) {
  const std::string L = underscored(level);
  guarded([&] {
    send("level_completed_" + L + "_" + levelNo);
    line("Analytics: level_completed_" + L + "_" + levelNo);
  });
}

// Forwards to the two-argument form, so both overloads send the same event name and the guard is
// applied there.
void CustomAnalytics::logLevelCompleted(const std::string& /*world*/, const std::string& level,
                                        const std::string& levelNo) {
  logLevelCompleted(level, levelNo);
}

void CustomAnalytics::logNotificationOpened(const std::string& level) {
  // Written outside the guarded part, so this line appears even when the sending fails.
  line("level  " + level);
  guarded([&] {
    send("Open_" + level);
    line("Analytics: Open_" + level);
  });
}
