// The state of one running play-test script: its program, where it is, what the console said.
// Command handlers receive the Session; everything they need to reach goes through it.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "app/playtest/command_registry.h"
#include "app/playtest/script.h"
#include "app/program.h"

namespace app::playtest {

class Session {
 public:
  // `program` must be started; the session listens to its console from here on.
  Session(Program& program, const Script& script, std::ostream& out);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Program& program() { return program_; }
  eng::World& world() { return program_.world(); }
  // A service of the world; fails the script when the world has none (`what` names it).
  template <class T>
  T& service(const char* what) {
    T* s = world().template service<T>();
    if (!s) fail(std::string("the program has no ") + what);
    return *s;
  }

  // ---- where the script is ----
  const std::string& file() const { return script_.file; }
  int line() const { return line_; }
  void setLine(int line) { line_ = line; }
  // A path from the script: relative ones are taken from the script's folder.
  std::string resolveFile(const std::string& path) const;

  // ---- scene objects ----
  // The object at `path` (names from a root joined by "/", "[N]" picks the N-th sibling of that
  // name), or nullptr.
  eng::GameObject* findObject(const std::string& path);
  // The same, failing the script when there is nothing at the path.
  eng::GameObject& object(const std::string& path);
  // The object's component of the registered type (or a type derived from it); fails the script
  // when there is no such type or the object has none.
  eng::Component& component(const std::string& path, const std::string& type);
  // Splits "TYPE.MEMBER"; fails the script when it is not of that form.
  static void splitMember(const std::string& word, std::string& type, std::string& member);

  // ---- frames ----
  void runFrames(long long frames);
  // Runs `fn` before every frame this session runs, until cleared, under `key` (a later call
  // with the same key replaces it). Held inputs (`drive`) use it.
  void setBeforeFrame(const std::string& key, std::function<void(Session&)> fn);
  // Runs `fn` before the next frame only.
  void beforeNextFrame(const std::string& key, std::function<void(Session&)> fn);
  // Runs `fn` after the next frame only (what a command sets "for a frame" is undone here).
  void afterNextFrame(const std::string& key, std::function<void(Session&)> fn);
  void clearBeforeFrame(const std::string& key);
  // Called after every start of the program (the script's start and every restart) so that
  // per-world wiring can be redone.
  void afterStart();
  void setStartHook(std::function<void(Session&)> hook) { startHook_ = std::move(hook); }

  // ---- the console ----
  // Every console line since the script started, across restarts.
  const std::vector<std::string>& console() const { return console_; }
  // `mark`: counts start here.
  size_t markIndex() const { return mark_; }
  void setMark(size_t index) { mark_ = index; }
  // `expect log` searches from here on.
  size_t cursor() const { return cursor_; }
  void setCursor(size_t index) { cursor_ = index; }
  // The last `n` console lines, each on its own line, indented (for failure reports).
  std::string recentConsole(size_t n = 5) const;

  // Prints to the runner's output (not the console).
  void print(const std::string& text);
  std::ostream& out() { return out_; }

  // Per-script state of a command family (e.g. the vehicle commands' held inputs). Made on first
  // use, dropped with the session.
  template <class T>
  T& state() {
    auto& slot = states_[std::type_index(typeid(T))];
    if (!slot.has_value()) slot = std::make_shared<T>();
    return *std::any_cast<std::shared_ptr<T>&>(slot);
  }

 private:
  struct FrameHook {
    std::function<void(Session&)> fn;
    bool once = false;
  };
  Program& program_;
  const Script& script_;
  std::ostream& out_;
  int line_ = 0;
  std::vector<std::string> console_;
  size_t mark_ = 0;
  size_t cursor_ = 0;
  std::map<std::string, FrameHook> hooks_;
  std::map<std::string, std::function<void(Session&)>> afterHooks_;
  std::function<void(Session&)> startHook_;
  std::unordered_map<std::type_index, std::any> states_;
};

}  // namespace app::playtest
