// Commands over the program and its scenes: boot, restart, loads, and the active scene.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/playtest/command_registry.h"
#include "app/playtest/session.h"
#include "engine/scene/scene_manager.h"

namespace app::playtest {

namespace {

// Tells a build index from a scene name. At most nine digits are accepted, so the largest is
// 999999999 and std::stoi cannot overflow a 32-bit int. Quoting forces a name: `load 2` takes
// index 2, `load "2"` the scene called 2.
bool isIndex(const Word& w) {
  return !w.quoted && !w.text.empty() && w.text.size() < 10 &&
         std::all_of(w.text.begin(), w.text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Scene loads report through exceptions; a failed load fails the script with the loader's line.
template <class F>
void loading(const std::string& what, F&& fn) {
  // Only runtime errors are reworded here; other exceptions pass through to the handlers in
  // Runner::run().
  try {
    fn();
  } catch (const std::runtime_error& e) {
    fail(what + " did not load: " + e.what());
  }
}

}  // namespace

PLAYTEST_COMMANDS(r) {
  r.add("boot", "", "start the program as at launch: load build index 0 at once",
        [](Session& s, const Args& a) {
          a.count(0, 0);
          loading("build index 0", [&] { s.program().boot(); });
        });
  r.add("restart", "",
        "the program starts again: class-level state as a new process has it, the data folder "
        "kept, build index 0 loaded",
        [](Session& s, const Args& a) {
          a.count(0, 0);
          // The start hook must run between start() and boot(), so that what it sets up is in
          // place before the first scene loads.
          s.program().start();
          s.afterStart();
          loading("build index 0", [&] { s.program().boot(); });
        });
  r.add("load", "SCENE", "load a scene of the build list by index or name, at once",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          // Takes the whole word and not just its text, because isIndex() needs the quoted flag.
          const Word& w = a.words()[0];
          if (isIndex(w))
            loading("build index " + w.text, [&] { s.program().loadNow(std::stoi(w.text)); });
          else
            loading("scene \"" + w.text + "\"", [&] { s.program().loadNow(w.text); });
        });
  r.add("load-file", "FILE",
        "load a scene file that is not in the build list (relative to the script's folder), at "
        "once",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          std::string path = s.resolveFile(a.text(0));
          // With an error code the check does not throw on a bad path; it gives false and leads to
          // the message below.
          std::error_code ec;
          if (!std::filesystem::is_regular_file(path, ec))
            failExpected("a scene file at \"" + path + "\"", "none");
          // The message keeps the path as the script wrote it, while the loader gets an absolute
          // one.
          loading("\"" + a.text(0) + "\"",
                  [&] { s.program().loadFileNow(std::filesystem::absolute(path).string()); });
        });
  r.add("expect scene", "NAME|INDEX", "the active scene's build-list name or build index",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          auto& sm = s.service<eng::SceneManager>("scene manager");
          // An empty active name stands for no scene being loaded.
          std::string got = sm.activeSceneName().empty()
                                ? std::string("no scene")
                                : "\"" + sm.activeSceneName() + "\" (build index " +
                                      std::to_string(sm.activeSceneIndex()) + ")";
          const Word& w = a.words()[0];
          // An index must also come with a non-empty scene name, so that an index reported while
          // no scene is active cannot match.
          bool same = isIndex(w) ? sm.activeSceneIndex() == std::stoi(w.text) &&
                                       !sm.activeSceneName().empty()
                                 : sm.activeSceneName() == w.text;
          if (!same)
            failExpected(isIndex(w) ? "scene build index " + w.text : "scene \"" + w.text + "\"",
                         got);
        });
}

}  // namespace app::playtest
