// The subcommands of `cityhaul`. Each returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace app {

// Options every subcommand takes.
struct CommonOptions {
  std::string dataDir;          // empty: $XDG_DATA_HOME/cityhaul (or ~/.local/share/cityhaul)
  unsigned long long seed = 0;  // every random choice
  double timestep = 1.0 / 60.0; // frame length in seconds (headless)
};

struct RunOptions {
  double seconds = 10;
  long long frames = -1;  // >= 0 overrides seconds
  bool echo = false;
};

int runHeadless(const CommonOptions& common, const RunOptions& run);

// Parses the command line and runs the chosen subcommand.
int main(int argc, char** argv);

}  // namespace app
