// The game's analytics facade: level events and free-form design events. Every operation guards
// the composing and sending of its event: a failure there becomes the console line
// "Analytics: Error in Analytics: " + the failure's text, and the caller never sees it. The ads
// layer sends its events by another route (Constant::LogDesignEvent).
#pragma once

#include <exception>
#include <string>

class CustomAnalytics {
 public:
  CustomAnalytics() = delete;

  // Sends `eventName` with every space replaced by an underscore.
  static void logDesignEvent(const std::string& eventName);
  static void logLevelStarted(const std::string& level, const std::string& levelNo);
  static void logLevelStarted(const std::string& world, const std::string& level,
                              const std::string& levelNo);
  static void logLevelFailed(const std::string& level, const std::string& levelNo);
  static void logLevelFailed(const std::string& world, const std::string& level,
                             const std::string& levelNo);
  static void logLevelCompleted(const std::string& level, const std::string& levelNo);
  static void logLevelCompleted(const std::string& world, const std::string& level,
                                const std::string& levelNo);
  static void logNotificationOpened(const std::string& level);

  // The text a failure is reported with: its kind (the exception's type) and its message.
  static std::string describeFailure(std::exception_ptr failure);
};
