#include "app/commands.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/play_command.h"
#include "app/scene_tools.h"
#include "engine/core/world.h"

namespace app {

int runHeadless(const CommonOptions& common, const RunOptions& run) {
  eng::World world;
  world.console().setEcho(run.echo);
  long long frames = run.frames >= 0
                         ? run.frames
                         : static_cast<long long>(std::ceil(run.seconds / common.timestep));
  // No scenes exist yet: run the engine's frame loop on an empty world so the build is exercised.
  std::printf(
      "cityhaul: no game scenes are built yet; running the headless engine on an empty world\n");
  for (long long i = 0; i < frames; ++i) world.tick(common.timestep);
  std::printf("cityhaul: ran %lld frames (%.2f s of game time)\n", frames, world.time().time());
  return 0;
}

static void addCommon(CLI::App& cmd, CommonOptions& o) {
  cmd.add_option("--data-dir", o.dataDir, "Folder for the preference store, logs and analytics");
  cmd.add_option("--seed", o.seed, "Seed of every random choice");
  cmd.add_option("--timestep", o.timestep, "Frame length in seconds")->check(CLI::PositiveNumber);
}

int main(int argc, char** argv) {
  CLI::App cli{"cityhaul: a 3D bus and truck driving game"};
  cli.require_subcommand(1);
  CommonOptions common;
  RunOptions run;

  auto* runCmd = cli.add_subcommand("run", "Run the game headless from build index 0");
  addCommon(*runCmd, common);
  runCmd->add_option("--seconds", run.seconds, "Real seconds to run");
  runCmd->add_option("--frames", run.frames, "Frames to run (overrides --seconds)");
  runCmd->add_flag("--echo", run.echo, "Print the console as it goes");

  PlayOptions play;
  auto* playCmd = cli.add_subcommand("play", "Play the game in a window");
  addCommon(*playCmd, common);
  playCmd->add_option("--scenes", play.sceneRoot, "Scene folder (holds build_list.json)");
  playCmd->add_option("--scene", play.sceneFile, "Scene file to open instead of build index 0");
  playCmd->add_option("--frames", play.frames, "Stop after this many frames");
  playCmd->add_option("--screenshot", play.screenshot, "Write a PNG of the last frame");
  playCmd->add_option("--width", play.width, "Window width")->check(CLI::PositiveNumber);
  playCmd->add_option("--height", play.height, "Window height")->check(CLI::PositiveNumber);
  playCmd->add_flag("!--no-vsync", play.vsync, "Do not wait for the display's refresh");
  playCmd->add_flag("--echo", play.echo, "Print the console as it goes");

  std::string sceneRoot = defaultSceneRoot(), treeScene;
  auto* validateCmd =
      cli.add_subcommand("validate", "Load every scene of the build list and run its checks");
  validateCmd->add_option("--scenes", sceneRoot, "Scene folder (holds build_list.json)");
  auto* treeCmd = cli.add_subcommand("tree", "Print a scene's object tree");
  treeCmd->add_option("SCENE", treeScene, "Build-list name, build index or file")->required();
  treeCmd->add_option("--scenes", sceneRoot, "Scene folder (holds build_list.json)");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (*runCmd) return runHeadless(common, run);
  if (*validateCmd) return validateScenes(sceneRoot, std::cout);
  if (*treeCmd) return printSceneTree(sceneRoot, treeScene, std::cout);
  if (*playCmd) return runWindowed(common, play);
  return 1;
}

}  // namespace app
