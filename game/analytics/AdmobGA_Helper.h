// The ads layer's event log: each ad event code becomes a fixed analytics event name, sent through
// Constant::LogDesignEvent. Codes without a name do nothing; InterstialOffline writes one console
// line and sends nothing.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/analytics/AdmobGAEvents.h"

class AdmobGA_Helper : public eng::Component {
 public:
  static void GA_Log(AdmobGAEvents log);
  static void LogGAEvent(const std::string& log);
  // The event name of a code, or nullptr when the code sends no event (also for values outside
  // 0..164).
  static const char* EventName(AdmobGAEvents log);
};
