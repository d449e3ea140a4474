/*
 * Turns script words into checked values and keeps the table that leads from a command's name to
 * its handler. Registration goes through add() on the shared table; match() then picks the entry
 * for a line and says how many words the name took, and the handler reads the words after it
 * through Args. An accessor that meets a missing or malformed word ends in bad(), which throws
 * ScriptFailure by way of fail(), so a handler only ever sees values that parsed.
 */
#include "app/playtest/command_registry.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/number_format.h"

namespace app::playtest {

void fail(const std::string& what) {
  throw ScriptFailure(what);
}

void failExpected(const std::string& expected, const std::string& got) {
  throw ScriptFailure("expected " + expected + " got " + got);
}

std::vector<Word> Args::rest(size_t from) const {
  if (from >= words_.size()) return {};
  return std::vector<Word>(words_.begin() + static_cast<std::ptrdiff_t>(from), words_.end());
}

void Args::bad(const std::string& why) const {
  std::string usage = command_;
  if (!usage_.empty()) usage += " " + usage_;
  fail("bad `" + command_ + "`: " + why + " (usage: " + usage + ")");
}

void Args::count(size_t min, size_t max) const {
  if (words_.size() < min) bad("missing arguments");
  if (words_.size() > max) bad("too many arguments");
}

const std::string& Args::text(size_t i) const {
  if (i >= words_.size()) bad("missing arguments");
  return words_[i].text;
}

// A missing word counts as unquoted here, while text() fails for it.
bool Args::quoted(size_t i) const {
  return i < words_.size() && words_[i].quoted;
}

double Args::number(size_t i) const {
  const std::string& t = text(i);
  double v = 0;
  // The whole word must be consumed, so trailing text such as in "12m" is refused, as are
  // infinities and NaN.
  auto r = eng::readNumber(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
    bad("\"" + t + "\" is not a number");
  return v;
}

long long Args::integer(size_t i) const {
  const std::string& t = text(i);
  long long v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
    bad("\"" + t + "\" is not a whole number");
  return v;
}

bool Args::boolean(size_t i) const {
  const std::string& t = text(i);
  if (t == "true") return true;
  if (t == "false") return false;
  bad("\"" + t + "\" is not true or false");
}

size_t Args::choice(size_t i, std::initializer_list<const char*> choices) const {
  const std::string& t = text(i);
  size_t n = 0;
  std::string all;
  for (const char* c : choices) {
    if (t == c) return n;
    // The bar goes before each choice but the first, since n is still 0 there.
    all += (n++ ? "|" : "") + std::string(c);
  }
  bad("\"" + t + "\" is not one of " + all);
}

CommandRegistry& CommandRegistry::global() {
  // Built on first use, so registrars in other source files can run in any order during static
  // initialisation.
  static CommandRegistry r;
  return r;
}

void CommandRegistry::add(std::string name, std::string usage, std::string summary,
                          Handler handler) {
  if (name.empty() || !handler)
    throw std::logic_error("a play-test command needs a name and a handler");
  if (commands_.count(name))
    throw std::logic_error("play-test command `" + name + "` is added twice");
  size_t words = 1;
  // Words are counted as spaces plus one: "expect log" gives 2. match() relies on this maximum to
  // try names long enough.
  for (char c : name) words += c == ' ';
  if (words > longestName_) longestName_ = words;
  // The key is copied first because name itself is moved into the entry.
  std::string key = name;
  commands_.emplace(std::move(key), CommandInfo{std::move(name), std::move(usage),
                                                std::move(summary), std::move(handler)});
}

const CommandInfo* CommandRegistry::match(const std::vector<Word>& words, size_t& used) const {
  size_t unquoted = 0;
  while (unquoted < words.size() && !words[unquoted].quoted) ++unquoted;
  // Longest first, so "expect log" wins over a command named "expect". With no unquoted leading
  // word the loop is skipped and nothing matches.
  for (size_t n = std::min(unquoted, longestName_); n > 0; --n) {
    std::string name = words[0].text;
    for (size_t k = 1; k < n; ++k) name += " " + words[k].text;
    auto it = commands_.find(name);
    if (it != commands_.end()) {
      used = n;
      return &it->second;
    }
  }
  used = 0;
  return nullptr;
}

const CommandInfo* CommandRegistry::find(const std::string& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<const CommandInfo*> CommandRegistry::all() const {
  std::vector<const CommandInfo*> out;
  for (const auto& [name, info] : commands_) out.push_back(&info);
  return out;
}

}  // namespace app::playtest
