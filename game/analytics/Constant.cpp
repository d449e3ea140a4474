/*
 * Writes the console line before it looks up the service, so an event whose sending throws still
 * leaves its name in the console.
 */
#include "game/analytics/Constant.h"

#include <stdexcept>

#include "engine/core/world.h"
#include "game/analytics/Logging.h"
#include "packages/analytics/analytics_service.h"

void Constant::LogDesignEvent(const std::string& eventName) {
  Logging::Log("event Is:: " + eventName);
  auto* service = eng::world().service<analytics::AnalyticsService>();
  if (!service) throw std::runtime_error("no analytics service is running");
  service->logEvent(eventName);
}
