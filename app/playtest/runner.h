// The play-test runner: runs scripts headless, one fresh program per script, and reports.
//
// Each script starts as a freshly started program with an empty data folder (a new temporary
// folder, removed afterwards, unless a data folder is given) and no scene loaded. Commands run in
// order; the first failure ends the script with "FILE:LINE: ..." and the runner goes on with the
// next one. The report ends with "N passed, N failed".
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/playtest/command_registry.h"
#include "app/playtest/script.h"
#include "app/playtest/session.h"
#include "app/program.h"

namespace app::playtest {

struct RunnerOptions {
  ProgramOptions program;  // dataDir empty: a fresh temporary folder per script
  // Runs after every start of a script's program (its first start and each restart); tests
  // build fixture objects here.
  std::function<void(Session&)> onStart;
  const CommandRegistry* commands = nullptr;  // nullptr: CommandRegistry::global()
};

struct ScriptResult {
  std::string file;
  bool passed = false;
  std::string failure;               // the report line(s) when it failed
  std::vector<std::string> console;  // every console line of the run
  double realSeconds = 0;            // simulated real time at the end
  double gameSeconds = 0;
};

class Runner {
 public:
  Runner(RunnerOptions options, std::ostream& out);

  ScriptResult run(const Script& script);
  ScriptResult runText(const std::string& file, const std::string& text) {
    return run(parseScript(file, text));
  }
  ScriptResult runFile(const std::string& path);

  // Runs every script named (a folder stands for its *.play files, sorted, with subfolders),
  // prints one line per script and the summary, and returns the exit code: 0 when all passed,
  // 1 when any failed, 2 when nothing was found to run.
  int runAll(const std::vector<std::string>& paths);

  // The scripts a list of files and folders names; names that do not exist go to `missing`.
  static std::vector<std::string> collect(const std::vector<std::string>& paths,
                                          std::vector<std::string>& missing);

 private:
  RunnerOptions options_;
  std::ostream& out_;
};

}  // namespace app::playtest
