// The running program, headless: one world at a time with the services the game expects.
//
// `cityhaul run` and the play-test runner both drive the game through a Program. start() is the
// moment the process starts (a new world, class-level fields as a fresh process has them, the
// services installed, no scene loaded); boot() is what the game does at launch (load build index
// 0); restart() is both, keeping the data folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace app {

struct ProgramOptions {
  std::string dataDir;           // must exist; empty: services keep their data in memory
  std::string sceneRoot;         // the folder of the build list; empty: the repository's scenes/
  std::uint64_t seed = 0;        // every random choice
  double timestep = 1.0 / 60.0;  // frame length in seconds
  bool echo = false;             // print the console to stdout as it goes
  // The simulated ad network: JSON text or "item,item" (docs/ads-network.md); applied over the
  // data folder's ads_network.json.
  std::string adsNetwork;
};

class Program {
 public:
  // Runs for every world a program creates, after the engine's own services are installed:
  // packages and game code add theirs here (the ads SDK, the analytics service, ...).
  using WorldSetup = std::function<void(Program&, eng::World&)>;
  static void addWorldSetup(WorldSetup setup);

  explicit Program(ProgramOptions options);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // A fresh process: the old world (if any) is destroyed, class-level fields get their initial
  // values, and a new world with its services is made. No scene is loaded.
  void start();
  // The game's launch: loads build index 0 at once. Throws std::runtime_error when the build
  // list has no scene 0 or it fails to load.
  void boot();
  // Loads a scene of the build list (by build index, or by name) or a scene file at once,
  // between frames. Throws std::runtime_error with the scene manager's console line on failure.
  void loadNow(int buildIndex);
  void loadNow(const std::string& name);
  void loadFileNow(const std::string& path);
  // start() then boot(); the data folder is kept.
  void restart();

  bool started() const { return world_ != nullptr; }
  eng::World& world() const { return *world_; }
  eng::Random& random() const;
  const ProgramOptions& options() const { return options_; }

  double timestep() const { return options_.timestep; }
  // The frame lengths a program runs at: a tenth of a millisecond to one second.
  static constexpr double kMinTimestep = 0.0001, kMaxTimestep = 1;
  // From kMinTimestep to kMaxTimestep; anything else (NaN included) is refused (returns false).
  bool setTimestep(double seconds);
  // One frame of the current frame length.
  void frame();

  // Called with every console line of every world this program makes, in order.
  void setConsoleListener(std::function<void(const std::string&)> listener);
  // Where the console log is written ("" when there is no data folder).
  std::string logPath() const;

 private:
  void installServices(eng::World& w);

  ProgramOptions options_;
  std::unique_ptr<eng::World> world_;
  std::function<void(const std::string&)> listener_;
};

}  // namespace app
