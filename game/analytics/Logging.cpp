/*
 * Hands the message straight to the world's console.
 */
#include "game/analytics/Logging.h"

#include "engine/core/world.h"

void Logging::Log(std::string_view message) {
  eng::world().console().log(message);
}
