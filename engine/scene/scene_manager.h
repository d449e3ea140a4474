// The scene manager: the world's service that loads scenes of the build list.
//
// A load replaces the scene: every root object is destroyed except those marked persistent
// (GameObject::setPersistent), which survive with their descendants, their state, their pending
// delayed calls and their sequences. The switch always happens at the end of a frame, after the
// deferred destroys, so no list is changed while the frame walks it:
//  - loadScene(index or name): the file is read, built and switched to at the end of this frame;
//  - loadSceneAsync(...): returns a SceneLoadOperation. Its progress is 0 until the end of the
//    frame of the request, when the file is read and parsed (0.5); at the end of the next frame
//    only the activation is left (0.9). While allowSceneActivation is false the progress stays at
//    0.9; once it is true the new scene is built and switched to at the end of that frame, and
//    the progress is 1 and isDone true.
// A request made while another is pending replaces it (the earlier operation ends as failed).
// A scene file that fails to load leaves the current scene as it was; the console gets one error
// line naming the file, line, object path and field. A build index or name that names no scene
// is refused at once with a console line; nothing is lost and nothing is loaded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/build_list.h"
#include "engine/scene/scene_loader.h"

namespace eng {

class World;

class SceneLoadOperation {
 public:
  // 0 .. 1, never decreasing; 0.9 while only the (held) activation is left.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // Set this false before the end of the request's frame to hold the switch back.
  bool allowSceneActivation() const { return allow_; }
  void setAllowSceneActivation(bool allow) { allow_ = allow; }
  // Done without switching: the file failed, the index named no scene, or a later request
  // replaced this one. `error` says why.
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  int buildIndex() const { return index_; }
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
  bool allow_ = true;
  bool failed_ = false;
  std::string error_;
  int index_ = -1;
  std::string name_;
};

class SceneManager {
 public:
  // Registers itself as the world's SceneManager service and reads the build list of
  // `sceneRoot` (a problem with it is one console line; the list is then empty).
  SceneManager(World& world, std::string sceneRoot);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // The world's scene manager, or nullptr.
  static SceneManager* of(const World& world);

  // Synchronous loads, switched at the end of the frame. False (with a console line) when
  // nothing is scheduled.
  bool loadScene(int buildIndex);
  bool loadScene(std::string_view name);
  // A scene file outside the build list (`path` relative to the scene folder unless absolute);
  // its build index is -1 and its name the file's stem.
  bool loadFile(const std::string& path);

  std::shared_ptr<SceneLoadOperation> loadSceneAsync(int buildIndex);
  std::shared_ptr<SceneLoadOperation> loadSceneAsync(std::string_view name);
  std::shared_ptr<SceneLoadOperation> loadFileAsync(const std::string& path);

  // Runs a pending synchronous load now, between frames (start-up, tools, tests). False when
  // nothing was pending or the load failed.
  bool applyPendingNow();
  bool hasPending() const { return pending_.has_value(); }

  // The scene last switched to ("" and -1 before the first).
  const std::string& activeSceneName() const { return activeName_; }
  int activeSceneIndex() const { return activeIndex_; }
  const std::string& activeSceneFile() const { return activeFile_; }

  const BuildList& buildList() const { return buildList_; }
  const std::string& sceneRoot() const { return root_; }
  std::string pathOf(const std::string& file) const;

 private:
  struct Pending {
    std::string name;
    int index = -1;
    std::string file;                        // full path
    std::shared_ptr<SceneLoadOperation> op;  // null for a synchronous load
    int stage = 0;
    SceneDocumentPtr document;
  };

  bool request(const BuildEntry* entry, std::string_view what,
               std::shared_ptr<SceneLoadOperation> op);
  void requestFile(const std::string& path, std::shared_ptr<SceneLoadOperation> op);
  void schedule(Pending p);
  void endOfFrame();
  // Builds and switches to the pending scene; false when it failed (the old scene stays).
  bool switchTo(Pending& p);
  void finish(Pending& p, const std::string& error);

  World& world_;
  std::string root_;
  BuildList buildList_;
  std::optional<Pending> pending_;
  std::string activeName_;
  int activeIndex_ = -1;
  std::string activeFile_;
  int loads_ = 0;
  std::shared_ptr<SceneManager*> self_;  // the end-of-frame hook's way back, cleared on destruction
};

}  // namespace eng
