/*
 * Runs play-test scripts and turns what happens into results, a printed report and an exit code.
 * runAll() expands the paths with collect(), then sends each file through runFile() to run().
 * There the whole script is checked first, then a program and a session are built for it and its
 * commands are carried out in order until one throws. Nothing is carried from one script to the
 * next except the options and the output stream.
 */
#include "app/playtest/runner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app::playtest {

namespace fs = std::filesystem;

namespace {

// A fresh empty folder for one script, removed with it.
class TempFolder {
 public:
  // mkdtemp() replaces the X's in `pattern` in place and returns that buffer, or null on failure.
  // An empty path_ therefore means that no folder was made, which run() checks before using it.
  TempFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "cityhaul-play-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    // The error code keeps this destructor from throwing; a folder that cannot be removed is left
    // behind.
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

Runner::Runner(RunnerOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
  if (!options_.commands) options_.commands = &CommandRegistry::global();
}

ScriptResult Runner::run(const Script& script) {
  ScriptResult result;
  result.file = script.file;
  auto where = [&](int line) { return script.file + ":" + std::to_string(line) + ": "; };

  // A script with a line that cannot run fails before it starts, so that a typo at the end of a
  // long script is reported at once.
  for (const Line& line : script.lines) {
    size_t used = 0;
    if (!line.error.empty()) {
      result.failure = where(line.number) + "malformed line: " + line.error;
      return result;
    }
    if (!options_.commands->match(line.words, used)) {
      // Command names may have two words, so the message shows up to two: `expect foo 3` is
      // reported as `expect foo`. The first word exists, since parseScript() keeps only lines with
      // words or an error, and error lines have returned above.
      std::string name = line.words[0].text;
      if (line.words.size() > 1 && !line.words[1].quoted) name += " " + line.words[1].text;
      result.failure = where(line.number) + "unknown command `" +
                       (line.words[0].quoted ? "\"" + line.words[0].text + "\"" : name) + "`";
      return result;
    }
  }

  // Declared before the program and the session, so it is destroyed after both and the folder
  // outlasts them.
  TempFolder temp;
  ProgramOptions po = options_.program;
  if (po.dataDir.empty()) {
    if (temp.path().empty()) {
      result.failure = script.file + ": cannot make a temporary data folder";
      return result;
    }
    po.dataDir = temp.path();
  }

  Program program(po);
  // Declared after the program because its destructor still calls into it to clear the console
  // listener.
  Session session(program, script, out_);
  session.setStartHook(options_.onStart);
  try {
    // Only starts the program; a scene is loaded when a command such as `boot` asks for it. The
    // start hook runs inside this try as well, so its exceptions are reported as a failed start.
    program.start();
    session.afterStart();
  } catch (const std::exception& e) {
    result.failure = script.file + ": the program did not start: " + e.what();
    result.console = session.console();
    return result;
  }

  result.passed = true;
  for (const Line& line : script.lines) {
    session.setLine(line.number);
    // match() sets this to the number of words in the command's name. For `expect pref coins 5` it
    // is 2, which leaves `coins` and `5` as arguments. The match cannot fail here, as the first
    // pass tried these same words.
    size_t used = 0;
    const CommandInfo* cmd = options_.commands->match(line.words, used);
    Args args(cmd->name, cmd->usage,
              std::vector<Word>(line.words.begin() + static_cast<std::ptrdiff_t>(used),
                                line.words.end()));
    std::string failure;
    try {
      cmd->handler(session, args);
    } catch (const ScriptFailure& f) {
      // A ScriptFailure already carries a full message, so it is used unchanged; the handlers
      // below put the command's name in front.
      failure = f.what();
    } catch (const std::exception& e) {
      failure = std::string("`") + cmd->name + "` failed: " + e.what();
    } catch (...) {
      failure = std::string("`") + cmd->name + "` failed";
    }
    if (!failure.empty()) {
      result.passed = false;
      result.failure = where(line.number) + failure;
      break;
    }
  }
  // Copied while the session still exists, after a failure as well as after a pass, so that a
  // failed script keeps its console lines.
  result.console = session.console();
  if (program.started()) {
    result.realSeconds = program.world().time().realtimeSinceStartup();
    result.gameSeconds = program.world().time().time();
  }
  return result;
}

ScriptResult Runner::runFile(const std::string& path) {
  Script script;
  std::string error;
  if (!loadScript(path, script, error)) {
    // `passed` stays at its default of false.
    ScriptResult r;
    r.file = path;
    r.failure = path + ": " + error;
    return r;
  }
  return run(script);
}

std::vector<std::string> Runner::collect(const std::vector<std::string>& paths,
                                         std::vector<std::string>& missing) {
  std::vector<std::string> out;
  for (const std::string& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<std::string> found;
      for (auto it = fs::recursive_directory_iterator(p, ec); !ec && it != fs::end(it);
           it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".play")
          found.push_back(it->path().string());
      // Folder iteration has no fixed order, so sorting keeps runs repeatable. It works within one
      // folder argument; the arguments keep their own order, and a script named twice runs twice.
      std::sort(found.begin(), found.end());
      if (found.empty()) missing.push_back(p + " (no .play files)");
      out.insert(out.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(p, ec)) {
      // A file named directly is taken whatever its extension.
      out.push_back(p);
    } else {
      missing.push_back(p);
    }
  }
  return out;
}

int Runner::runAll(const std::vector<std::string>& paths) {
  std::vector<std::string> missing;
  std::vector<std::string> files = collect(paths, missing);
  // A name that finds nothing counts as a failed script: CI must not pass on a typo.
  int passed = 0, failed = static_cast<int>(missing.size());
  for (const auto& m : missing) out_ << "FAIL " << m << "\n" << m << ": no such script or folder\n";
  if (files.empty()) {
    out_ << "0 passed, " << failed << " failed\n";
    // Separate from 1: with one passing script and one mistyped name the result is 1, with only
    // the mistyped name it is 2.
    return 2;
  }
  for (const auto& f : files) {
    ScriptResult r = runFile(f);
    if (r.passed) {
      ++passed;
      out_ << "pass " << f << '\n';
    } else {
      ++failed;
      out_ << "FAIL " << f << '\n' << r.failure << '\n';
    }
    // Flushed per script so that progress is visible during a long run.
    out_.flush();
  }
  out_ << passed << " passed, " << failed << " failed\n";
  return failed ? 1 : 0;
}

}  // namespace app::playtest
