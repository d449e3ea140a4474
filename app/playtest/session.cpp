/*
 * Holds the state of one running script: the captured console, the hooks around frames, and
 * lookups into the program's world. Commands queue hooks under a key, and runFrames() runs them
 * around each program frame. Failed lookups leave through fail() or failExpected(), which end the
 * command.
 */
#include "app/playtest/session.h"

#include <filesystem>

#include "app/playtest/command_registry.h"

namespace app::playtest {

Session::Session(Program& program, const Script& script, std::ostream& out)
    : program_(program), script_(script), out_(out) {
  // The listener holds a pointer to this session, so the destructor must clear it before the
  // session goes away.
  program_.setConsoleListener([this](const std::string& line) { console_.push_back(line); });
}

Session::~Session() {
  program_.setConsoleListener(nullptr);
}

std::string Session::resolveFile(const std::string& path) const {
  std::filesystem::path p(path);
  if (p.is_absolute()) return path;
  // Relative to the script's folder: `../scenes/x` in `plays/a.play` becomes `scenes/x`.
  return (std::filesystem::path(script_.file).parent_path() / p).lexically_normal().string();
}

eng::GameObject* Session::findObject(const std::string& path) {
  return path.empty() ? nullptr : world().findByPath(path);
}

eng::GameObject& Session::object(const std::string& path) {
  eng::GameObject* o = findObject(path);
  if (!o) failExpected("an object at \"" + path + "\"", "none");
  return *o;
}

eng::Component& Session::component(const std::string& path, const std::string& type) {
  const eng::ComponentType* t = world().registry().find(type);
  if (!t) fail("there is no component type \"" + type + "\"");
  eng::GameObject& o = object(path);
  // The first match in component order wins, and a class derived from the asked type counts.
  // Components without type information are skipped.
  for (const auto& c : o.components())
    if (c->type() && c->type()->isA(t->cppType())) return *c;
  failExpected("a " + type + " on \"" + path + "\"", "none");
}

void Session::splitMember(const std::string& word, std::string& type, std::string& member) {
  // Splits at the last dot, so `a.b.c` gives `a.b` and `c`; `.x` and `x.` are refused.
  size_t dot = word.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == word.size())
    fail("\"" + word + "\" is not of the form TYPE.NAME");
  type = word.substr(0, dot);
  member = word.substr(dot + 1);
}

void Session::runFrames(long long frames) {
  for (long long i = 0; i < frames; ++i) {
    if (!hooks_.empty()) {
      // Copy: a hook may set or clear hooks.
      auto hooks = hooks_;
      for (auto& [key, hook] : hooks) {
        // Erased before the call, so that a one-time hook can queue itself again under the same
        // key.
        if (hook.once) hooks_.erase(key);
        hook.fn(*this);
      }
    }
    program_.frame();
    if (!afterHooks_.empty()) {
      // Moved out before running, so that a hook queued by one of these waits for the next frame.
      auto after = std::move(afterHooks_);
      afterHooks_.clear();
      for (auto& [key, fn] : after) fn(*this);
    }
  }
}

void Session::setBeforeFrame(const std::string& key, std::function<void(Session&)> fn) {
  hooks_[key] = FrameHook{std::move(fn), false};
}

void Session::beforeNextFrame(const std::string& key, std::function<void(Session&)> fn) {
  // Shares the map with setBeforeFrame(), so using the same key replaces a lasting hook.
  hooks_[key] = FrameHook{std::move(fn), true};
}

void Session::afterNextFrame(const std::string& key, std::function<void(Session&)> fn) {
  afterHooks_[key] = std::move(fn);
}

void Session::clearBeforeFrame(const std::string& key) {
  hooks_.erase(key);
}

void Session::afterStart() {
  if (startHook_) startHook_(*this);
}

std::string Session::recentConsole(size_t n) const {
  if (console_.empty()) return "  (the console is empty)";
  std::string out = "  last console lines:";
  // The test avoids unsigned wrap-around: with n = 10, 3 lines start at 0 and 12 lines at 2.
  size_t from = console_.size() > n ? console_.size() - n : 0;
  for (size_t i = from; i < console_.size(); ++i) out += "\n    " + console_[i];
  return out;
}

void Session::print(const std::string& text) {
  out_ << text << '\n';
}

}  // namespace app::playtest
