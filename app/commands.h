// The subcommands of `cityhaul`. Each returns the process exit code.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// Options every subcommand takes.
struct CommonOptions {
  std::string dataDir;     // empty: $XDG_DATA_HOME/cityhaul (`test`: a fresh folder per script)
  std::string sceneRoot;   // the folder of the build list; empty: the repository's scenes/
  std::uint64_t seed = 0;  // every random choice
  double timestep = 1.0 / 60.0;  // frame length in seconds (headless)
  std::string adsNetwork;        // the simulated ad network (docs/ads-network.md)
};

struct RunOptions {
  double seconds = -1;    // negative: 10, or with the autopilot until --levels are done
  long long frames = -1;  // >= 0 overrides seconds
  bool echo = false;
  bool autopilot = false;  // the game plays itself (app/autopilot.h)
  int mode = -1;  // the autopilot's mode: 0 passenger, 1 tanker, 2 cargo, 4 free; -1 each in turn
  bool all = false;   // the autopilot plays every level of every mode once, in order
  int levels = 0;     // the autopilot stops after this many completed levels (0: no limit)
  std::string level;  // "MODE:LEVEL": straight into the level scene (see app/level_start.h)
};

struct TestOptions {
  std::vector<std::string> paths;  // scripts and folders of scripts
  bool echo = false;               // print each script's console as it goes
  bool listCommands = false;
};

// `cityhaul run`: the game headless from build index 0.
int runHeadless(const CommonOptions& common, const RunOptions& run, std::ostream& out,
                std::ostream& err);
// `cityhaul test`: play-test scripts.
int runTests(const CommonOptions& common, const TestOptions& test, std::ostream& out);
// The command table as `cityhaul test --commands` prints it.
void printCommands(std::ostream& out);

// Parses the command line and runs the chosen subcommand.
int main(int argc, char** argv);

}  // namespace app
