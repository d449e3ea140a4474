// The game's global constants and the direct route of design events to the analytics service.
#pragma once

#include <string>

class Constant {
 public:
  Constant() = delete;

  // Writes "event Is:: " + eventName, then sends the event to the analytics service unchanged
  // (no space replacement). No guard: a failure of the service reaches the caller.
  static void LogDesignEvent(const std::string& eventName);
};
