// The table of play-test commands. The runner's own commands, and those of packages and game
// code (the ads network, the analytics service, the vehicle, ...), are added the same way:
//
//   // app/playtest/commands/my_commands.cpp
//   PLAYTEST_COMMANDS(registry) {
//     registry.add("ads fill", "true|false", "whether the next ad request is filled",
//                  [](Session& s, const Args& a) {
//                    a.count(1, 1);
//                    s.world().service<MyAds>()->setFill(a.boolean(0));
//                  });
//   }
//
// A name is one or more words ("expect log"); a line runs the command whose name matches the
// most of its leading unquoted words. A handler fails its script by throwing ScriptFailure
// (see fail() and failExpected()); any other exception fails it too, with its message.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/playtest/script.h"

namespace app::playtest {

class Session;

// Fails the running script; `what` follows "FILE:LINE: " in the report.
class ScriptFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& what);
// "expected EXPECTED got GOT".
[[noreturn]] void failExpected(const std::string& expected, const std::string& got);

// The words of one command line after the command's name.
class Args {
 public:
  Args(std::string command, std::string usage, std::vector<Word> words)
      : command_(std::move(command)), usage_(std::move(usage)), words_(std::move(words)) {}

  size_t size() const { return words_.size(); }
  bool empty() const { return words_.empty(); }
  const std::vector<Word>& words() const { return words_; }
  // Words from `from` on (for values that take several words, like a vector).
  std::vector<Word> rest(size_t from) const;

  // Fails (as a malformed command) unless there are between min and max words.
  void count(size_t min, size_t max) const;
  const std::string& text(size_t i) const;
  bool quoted(size_t i) const;
  // A finite number.
  double number(size_t i) const;
  // A whole number.
  long long integer(size_t i) const;
  // true or false.
  bool boolean(size_t i) const;
  // One of `choices`; returns its index.
  size_t choice(size_t i, std::initializer_list<const char*> choices) const;
  // The number at `i`, or `fallback` when there are fewer words.
  double numberOr(size_t i, double fallback) const { return i < size() ? number(i) : fallback; }

  // Fails as a malformed command: "bad `NAME`: WHY (usage: NAME USAGE)".
  [[noreturn]] void bad(const std::string& why) const;
  const std::string& command() const { return command_; }

 private:
  std::string command_;
  std::string usage_;
  std::vector<Word> words_;
};

using Handler = std::function<void(Session&, const Args&)>;

struct CommandInfo {
  std::string name;     // "expect log"
  std::string usage;    // the arguments, e.g. "\"TEXT\""
  std::string summary;  // one line for `cityhaul test --commands`
  Handler handler;
};

class CommandRegistry {
 public:
  // The table every runner uses, filled at static initialisation by PLAYTEST_COMMANDS blocks.
  static CommandRegistry& global();

  // Adds a command. A name that is already taken throws std::logic_error (two packages must not
  // silently fight over one command).
  void add(std::string name, std::string usage, std::string summary, Handler handler);
  // The command named by the leading unquoted words of `words` (the longest name that matches),
  // with the number of words its name took; nullptr when no command matches.
  const CommandInfo* match(const std::vector<Word>& words, size_t& used) const;
  const CommandInfo* find(const std::string& name) const;
  // Every command, sorted by name.
  std::vector<const CommandInfo*> all() const;

 private:
  std::map<std::string, CommandInfo, std::less<>> commands_;
  size_t longestName_ = 1;  // in words
};

struct CommandRegistrar {
  explicit CommandRegistrar(void (*fill)(CommandRegistry&)) { fill(CommandRegistry::global()); }
};

}  // namespace app::playtest

#define PLAYTEST_CONCAT_INNER(a, b) a##b
#define PLAYTEST_CONCAT(a, b) PLAYTEST_CONCAT_INNER(a, b)
// Adds commands to the global table at start-up; the block that follows receives it as `R`.
#define PLAYTEST_COMMANDS(R) PLAYTEST_COMMANDS_IMPL(R, __COUNTER__)
#define PLAYTEST_COMMANDS_IMPL(R, N)                                                \
  static void PLAYTEST_CONCAT(playtestFill_, N)(::app::playtest::CommandRegistry&); \
  static const ::app::playtest::CommandRegistrar PLAYTEST_CONCAT(                   \
      playtestRegistrar_, N)(&PLAYTEST_CONCAT(playtestFill_, N));                   \
  static void PLAYTEST_CONCAT(playtestFill_, N)(::app::playtest::CommandRegistry & R)
