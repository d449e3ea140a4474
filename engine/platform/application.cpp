/*
 * Latches the quit request, so repeated calls log nothing until clearQuitRequest().
 */
#include "engine/platform/application.h"

#include "engine/core/console.h"

namespace eng {

void Application::quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  console_.log("quit requested");
}

}  // namespace eng
