// `cityhaul handling [VEHICLE]`: drives each fleet model (or the one named) on a flat test
// ground, headless and in simulated time, and prints one line of handling figures per model
// (vehicle/handling.h). A model that misses one of its targets is marked on its line with what
// it missed, and the command then exits 1, so designers see at once what their tuning broke.
#pragma once

#include <ostream>
#include <string>

namespace app {

// Returns 0 when every printed model meets its targets, 1 when one misses, 2 for an unknown name.
int runHandling(const std::string& vehicle, std::ostream& out, std::ostream& err);

}  // namespace app
