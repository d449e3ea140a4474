/*
 * Turns the command line into option structs and hands them to one subcommand, whose result is the
 * exit code. main attaches checks to the options, so a malformed value is refused while parsing,
 * before a data folder is locked or a program is built. A headless run then resolves and locks its
 * folder, boots the program and steps it frame by frame or gives it to the autopilot; the test
 * command locks a folder only when one was named. The test, run and play commands fill the same
 * CommonOptions, which works because exactly one subcommand is accepted.
 */
#include "app/commands.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/autopilot.h"
#include "app/handling_command.h"
#include "app/level_start.h"
#include "app/play_command.h"
#include "app/playtest/runner.h"
#include "app/program.h"
#include "app/scene_tools.h"
#include "engine/core/number_format.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/data_folder.h"
#include "packages/mobileads/network_config.h"

namespace app {

namespace {

// The data folder comes in separately because callers pass the resolved path, or an empty one for
// tests, rather than the text in common.dataDir. Echo is separate too, since each subcommand has
// its own flag for it.
ProgramOptions programOptions(const CommonOptions& common, const std::string& dataDir, bool echo) {
  ProgramOptions o;
  o.dataDir = dataDir;
  o.sceneRoot = common.sceneRoot;
  o.seed = common.seed;
  o.timestep = common.timestep;
  o.echo = echo;
  o.adsNetwork = common.adsNetwork;
  return o;
}

// The longest headless run: about 190 days of frames at 60 a second.
constexpr long long kMaxFrames = 1'000'000'000;

// %g keeps six significant digits and switches to an exponent for large values, so 1e7 reads
// "1e+07" and even the largest double fits the buffer.
std::string readable(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A finite number from `least` to `most`, refused with both bounds written readably (CLI11's own
// checks print the 309 digits of the largest double).
CLI::Validator numberIn(double least, double most, const std::string& unit = "") {
  // Built once and captured by value, because the validator outlives this call: it runs later,
  // when the command line is parsed.
  const std::string range = readable(least) + " to " + readable(most) + unit;
  return CLI::Validator(
      [least, most, range](std::string& text) -> std::string {
        double v = 0;
        const char* end = text.data() + text.size();
        auto r = eng::readNumber(text.data(), end, v);
        // The whole text must be consumed, so "10s" is refused here although it starts with a
        // number.
        if (text.empty() || r.ec == std::errc::invalid_argument || r.ptr != end)
          return "\"" + text + "\" is not a number (give " + range + ")";
        // This test has to stand apart from the range test: a NaN compares false with both bounds
        // and would otherwise pass as being in range.
        if (r.ec == std::errc() && !std::isfinite(v))
          return text + " is not a finite number (give " + range + ")";
        // A number too large for a double is caught by its error code, whatever was left in v.
        // Both bounds themselves are allowed.
        if (r.ec == std::errc::result_out_of_range || v < least || v > most)
          return text + " is out of range (give " + range + ")";
        return "";
      },
      "NUMBER in " + range);
}

// Options left out on the command line keep the defaults already in `o`, so those defaults live in
// CommonOptions and not here.
void addCommon(CLI::App& cmd, CommonOptions& o) {
  cmd.add_option("--data-dir", o.dataDir, "Folder for the preference store, logs and analytics");
  cmd.add_option("--seed", o.seed, "Seed of every random choice");
  cmd.add_option("--scenes", o.sceneRoot, "Scene folder (holds build_list.json)");
  cmd.add_option("--timestep", o.timestep, "Frame length in seconds (default 1/60)")
      ->check(numberIn(Program::kMinTimestep, Program::kMaxTimestep, " s"));
  cmd.add_option("--ads-network", o.adsNetwork,
                 "Simulated ad network: JSON, or items like latency=0.2,*high*=no")
      ->check([](const std::string& v) -> std::string {
        try {
          // Parsed into a throwaway config just to find errors; the option keeps its text, which
          // programOptions passes on. The exception must be caught here so that its message is
          // reported as an ordinary option error.
          mobileads::NetworkConfig c;
          mobileads::applyNetworkOption(c, v);
          return "";
        } catch (const std::exception& e) {
          return e.what();
        }
      });
}

// `--level MODE:LEVEL`, refused at parse time when malformed.
void addLevelOption(CLI::App& cmd, std::string& level) {
  cmd.add_option("--level", level,
                 "Developer: start in the level scene with MainMenu_Manager's mode and level")
      ->type_name("MODE:LEVEL")
      ->check([](const std::string& v) {
        // Only the error text matters at this point. The option stores the original string, and
        // runHeadless parses it again to get the numbers.
        LevelStart ignored;
        return parseLevelStart(v, ignored);
      });
}

}  // namespace

int runHeadless(const CommonOptions& common, const RunOptions& run, std::ostream& out,
                std::ostream& err) {
  std::string error;
  const std::string dataDir = eng::resolveDataFolder(common.dataDir, &error);
  if (dataDir.empty()) {
    err << "cityhaul run: no data folder: " << error << '\n';
    return 1;
  }
  LevelStart level;
  // Parsed before the lock is taken and the program is built. A bad level returns 2, as other
  // wrong usage does, while a folder or boot failure returns 1.
  if (!run.level.empty()) {
    const std::string why = parseLevelStart(run.level, level);
    if (!why.empty()) {
      err << "cityhaul run: --level: " << why << '\n';
      return 2;
    }
  }
  // Declared before the program so that it is destroyed after it: the folder stays locked until
  // the program has been torn down.
  eng::DataFolderLock lock;
  if (!lock.acquire(dataDir, error)) {
    err << "cityhaul run: " << error << '\n';
    return 1;
  }
  Program program(programOptions(common, dataDir, run.echo));
  program.start();
  try {
    // Either path may throw, bootIntoLevel for instance when a static field it needs is not
    // registered; the catch below turns that into a message and exit code 1.
    if (level.chosen())
      bootIntoLevel(program, level);
    else
      program.boot();
  } catch (const std::exception& e) {
    err << "cityhaul run: cannot boot: " << e.what() << '\n';
    return 1;
  }
  // The autopilot leaves before the ten-second default is applied, so it still sees a negative
  // `seconds` and can tell that no time limit was given.
  if (run.autopilot) return runAutopilot(program, run, out);
  const double seconds = run.seconds >= 0 ? run.seconds : 10;
  // Rounds up so that a part of a frame counts as a whole one. The small subtraction absorbs
  // division error: 10 s at 1/60 s may come out a hair above 600, and would otherwise run 601
  // frames. A frame count of 0 is valid and only boots.
  const double wanted = run.frames >= 0 ? static_cast<double>(run.frames)
                                        : std::ceil(seconds / common.timestep - 1e-9);
  // Checked as a double, before the cast, because converting a value too large for long long is
  // undefined. The bounds on the options are not enough: 1e7 s is 600,000,000 frames at 1/60 s,
  // but passes the limit with frames shorter than 0.01 s. Written as a negation so that a NaN is
  // refused as well.
  if (!(wanted <= static_cast<double>(kMaxFrames))) {
    err << "cityhaul run: " << readable(seconds) << " s at a frame length of "
        << readable(common.timestep) << " s is " << readable(wanted) << " frames, more than "
        << kMaxFrames << "; run fewer seconds or longer frames\n";
    return 2;
  }
  const auto frames = static_cast<long long>(wanted);
  for (long long i = 0; i < frames; ++i) program.frame();
  const eng::Time& t = program.world().time();
  out << "cityhaul: ran " << frames
      << " frames: " << eng::formatFloat(static_cast<float>(t.realtimeSinceStartup()))
      << " s of real time, " << eng::formatFloat(static_cast<float>(t.time()))
      << " s of game time\n";
  return 0;
}

int runTests(const CommonOptions& common, const TestOptions& test, std::ostream& out) {
  // Listing comes first, so it needs neither scripts nor a data folder.
  if (test.listCommands) {
    printCommands(out);
    return 0;
  }
  std::string dataDir;  // empty: a fresh folder per script
  // Declared outside the block below so that a lock taken there is held until all the scripts have
  // run.
  eng::DataFolderLock lock;
  if (!common.dataDir.empty()) {
    std::string error;
    dataDir = eng::resolveDataFolder(common.dataDir, &error);
    if (dataDir.empty()) {
      out << "cityhaul test: no data folder: " << error << '\n';
      return 2;
    }
    if (!lock.acquire(dataDir, error)) {
      std::cerr << "cityhaul test: " << error << '\n';
      return 2;
    }
  }
  playtest::RunnerOptions o;
  o.program = programOptions(common, dataDir, test.echo);
  playtest::Runner runner(o, out);
  return runner.runAll(test.paths);
}

void printCommands(std::ostream& out) {
  for (const auto* c : playtest::CommandRegistry::global().all()) {
    std::string head = c->name + (c->usage.empty() ? "" : " " + c->usage);
    out << head;
    // Summaries line up at column 40: a head of 12 characters gets 28 spaces. A head of 40 or more
    // gets two, which also keeps the subtraction from wrapping below zero.
    out << std::string(head.size() < 40 ? 40 - head.size() : 2, ' ') << c->summary << '\n';
  }
}

int main(int argc, char** argv) {
  CLI::App cli{"cityhaul: a 3D bus and truck driving game"};
  cli.require_subcommand(1);
  CommonOptions common;
  RunOptions run;
  TestOptions test;

  auto* testCmd = cli.add_subcommand("test", "Run play-test scripts headless");
  addCommon(*testCmd, common);
  // Not marked as required, because --commands is used without scripts; the check after parsing
  // refuses an empty list otherwise.
  testCmd->add_option("scripts", test.paths, "Scripts (.play) and folders of scripts");
  testCmd->add_flag("--echo", test.echo, "Print each script's console as it goes");
  testCmd->add_flag("--commands", test.listCommands, "List the script commands and exit");

  auto* runCmd = cli.add_subcommand("run", "Run the game headless from build index 0");
  addCommon(*runCmd, common);
  runCmd->add_option("--seconds", run.seconds, "Real seconds to run (default 10)")
      ->check(numberIn(0, 1e7, " s"));
  runCmd->add_option("--frames", run.frames, "Frames to run (overrides --seconds)")
      ->check(numberIn(0, static_cast<double>(kMaxFrames)));
  runCmd->add_flag("--echo", run.echo, "Print the console as it goes");
  auto* autopilot = runCmd->add_flag("--autopilot", run.autopilot,
                                     "The game plays itself (menus, driving, panels)");
  auto* all = runCmd->add_flag("--all", run.all,
                               "Autopilot: every level of every mode once, in order; exit 1 "
                               "naming any level not completed");
  auto* mode = runCmd
                   ->add_option("--mode", run.mode,
                                "Autopilot mode: 0 passenger, 1 tanker, 2 cargo, 4 free (default "
                                "each in turn)")
                   ->check(CLI::IsMember({0, 1, 2, 4}))
                   ->needs(autopilot);
  runCmd
      ->add_option("--levels", run.levels,
                   "Autopilot: stop after N completed levels (no --seconds: until then)")
      ->check(numberIn(0, 1e7))
      ->needs(autopilot)
      ->excludes(all);
  // Set here rather than where --all is added, since --mode did not exist yet at that point.
  all->needs(autopilot)->excludes(mode);
  addLevelOption(*runCmd, run.level);
  runCmd->get_option("--level")->excludes(autopilot);

  PlayOptions play;
  auto* playCmd = cli.add_subcommand("play", "Play the game in a window");
  addCommon(*playCmd, common);
  playCmd->add_option("--scene", play.sceneFile, "Scene file to open instead of build index 0");
  playCmd->add_option("--frames", play.frames, "Stop after this many frames")
      ->check(numberIn(0, static_cast<double>(kMaxFrames)));
  playCmd->add_option("--screenshot", play.screenshot, "Write a PNG of the last frame");
  playCmd->add_option("--width", play.width, "Window width")->check(numberIn(1, 16384));
  playCmd->add_option("--height", play.height, "Window height")->check(numberIn(1, 16384));
  // The leading "!" makes the flag store false when it is given.
  playCmd->add_flag("!--no-vsync", play.vsync, "Do not wait for the display's refresh");
  playCmd->add_flag("--echo", play.echo, "Print the console as it goes");
  playCmd->add_flag("--mute", play.mute, "No sound: do not open an audio device");
  addLevelOption(*playCmd, play.level);
  playCmd->get_option("--level")->excludes("--scene");
  playCmd->add_option("--frame-stats", play.frameStats,
                      "Write per-frame CPU time, frame time, draw calls and triangles (CSV)");
  playCmd
      ->add_option("--flight", play.flight,
                   "Fly a camera path, print its frame times and exit: downtown, route:MODE:LEVEL")
      ->check([](const std::string& v) {
        LevelStart ignored;
        return parseFlight(v, ignored);
      })
      ->excludes("--scene")
      ->excludes("--level");
  playCmd->add_option("--quality", play.quality, "Drawing quality for this run")
      ->check(CLI::IsMember({"low", "medium", "high"}));
  playCmd->add_option("--look", play.look, "Developer: the sky, light and haze preset for this run")
      ->check(CLI::IsMember({"day", "snow", "forest"}));
  // validate and tree read scenes only: they take the scene folder and nothing else.

  std::string sceneRoot = defaultSceneRoot(), treeScene;
  auto* validateCmd =
      cli.add_subcommand("validate", "Load every scene of the build list and run its checks");
  validateCmd->add_option("--scenes", sceneRoot, "Scene folder (holds build_list.json)");
  auto* treeCmd = cli.add_subcommand("tree", "Print a scene's object tree");
  treeCmd->add_option("SCENE", treeScene, "Build-list name, build index or file")->required();
  treeCmd->add_option("--scenes", sceneRoot, "Scene folder (holds build_list.json)");

  std::string handlingVehicle;
  auto* handlingCmd = cli.add_subcommand(
      "handling", "Drive each fleet vehicle on a flat test ground and print its handling figures");
  handlingCmd->add_option("VEHICLE", handlingVehicle,
                          "One vehicle of the fleet, e.g. \"city bus\"");

  // A first word that is neither an option nor a command is named as such.
  if (argc > 1 && argv[1][0] != '-') {
    // Runs after all subcommands are registered, so the list is complete, and before parsing, so
    // this message is the one shown. The filter that accepts everything is needed because a plain
    // get_subcommands() returns only those already parsed.
    std::string names;
    bool known = false;
    for (const CLI::App* sub : cli.get_subcommands([](CLI::App*) { return true; })) {
      names += (names.empty() ? "" : ", ") + sub->get_name();
      known = known || sub->get_name() == argv[1];
    }
    if (!known) {
      std::cerr << "cityhaul: unknown command \"" << argv[1] << "\" (the commands: " << names
                << "; see cityhaul --help)\n";
      return 2;
    }
  }
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives as a ParseError; exit() prints the help or the error and
    // returns the matching code, 0 for help.
    return cli.exit(e);
  }
  // A subcommand converts to true when it was the one parsed.
  if (*testCmd) {
    if (test.paths.empty() && !test.listCommands) {
      std::cerr << "cityhaul test: name at least one script or folder\n" << testCmd->help();
      return 2;
    }
    return runTests(common, test, std::cout);
  }
  if (*runCmd) return runHeadless(common, run, std::cout, std::cerr);
  if (*validateCmd) return validateScenes(sceneRoot, std::cout);
  if (*treeCmd) return printSceneTree(sceneRoot, treeScene, std::cout);
  if (*playCmd) return runWindowed(common, play, std::cerr);
  if (*handlingCmd) return runHandling(handlingVehicle, std::cout, std::cerr);
  return 1;
}

}  // namespace app
