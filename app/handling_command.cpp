/*
 * Checks the name against the fleet before any vehicle is driven, then measures each matching
 * model and compares its figures with the targets in its own preset. An empty name matches the
 * whole fleet.
 */
#include "app/handling_command.h"

#include "packages/vehicle/handling.h"
#include "packages/vehicle/presets.h"

namespace app {

int runHandling(const std::string& vehicle, std::ostream& out, std::ostream& err) {
  if (!vehicle.empty() && !vehicle::findModel(vehicle)) {
    err << "cityhaul handling: no vehicle \"" << vehicle << "\"; the fleet:";
    for (const auto& m : vehicle::fleet()) err << " \"" << m.name << '"';
    err << '\n';
    return 2;
  }
  int rc = 0;
  for (const auto& m : vehicle::fleet()) {
    if (!vehicle.empty() && m.name != vehicle) continue;
    const vehicle::HandlingFigures f = vehicle::measureHandling(m.preset);
    out << vehicle::formatHandling(m.name, f);
    const std::string missed = vehicle::missedTargets(m.preset.targets, f);
    if (!missed.empty()) {
      out << "  (misses: " << missed << ")";
      // The loop goes on after a miss, so later models are still printed.
      rc = 1;
    }
    out << '\n' << std::flush;
  }
  return rc;
}

}  // namespace app
