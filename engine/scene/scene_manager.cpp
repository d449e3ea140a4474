/*
 * Keeps at most one scene request at a time and carries it out from an end-of-frame hook. The load
 * calls fill a Pending record through request or requestFile, and schedule stores it in pending_.
 * endOfFrame, or applyPendingNow between frames, moves the record out and hands it to switchTo,
 * which builds the new roots beside the old ones and destroys the old only after the build has
 * succeeded. A request ends in finish, except for a failed lookup, which request reports itself.
 */
#include "engine/scene/scene_manager.h"

#include <filesystem>

#include "engine/core/world.h"
#include "engine/render/render_settings.h"

namespace eng {

namespace {
constexpr float kParsedProgress = 0.5f;
constexpr float kReadyProgress = 0.9f;
}  // namespace

SceneManager::SceneManager(World& world, std::string sceneRoot)
    : world_(world), root_(std::move(sceneRoot)), self_(std::make_shared<SceneManager*>(this)) {
  world_.setService<SceneManager>(this);
  // The hook holds only a weak pointer: if a frame ends after this manager is gone, the lock
  // yields null and nothing is called.
  std::weak_ptr<SceneManager*> self = self_;
  world_.addEndOfFrameHook([self] {
    if (auto p = self.lock()) (*p)->endOfFrame();
  });
  auto read = BuildList::read(root_);
  if (read.error)
    world_.console().error("scenes: " + read.error->text() + "; no scene can be loaded by index");
  else
    buildList_ = std::move(read.list);
}

SceneManager::~SceneManager() {
  // Callers share the operation and may outlive the manager, so it is ended here; otherwise code
  // polling isDone would wait forever.
  if (pending_ && pending_->op) finish(*pending_, "the scene manager was shut down");
  // Another manager may have registered itself since, and its registration must stay.
  if (world_.service<SceneManager>() == this) world_.setService<SceneManager>(nullptr);
}

SceneManager* SceneManager::of(const World& world) {
  return world.service<SceneManager>();
}

std::string SceneManager::pathOf(const std::string& file) const {
  std::filesystem::path p(file);
  if (p.is_absolute() || root_.empty()) return file;
  return (std::filesystem::path(root_) / p).string();
}

bool SceneManager::loadScene(int buildIndex) {
  return request(buildList_.byIndex(buildIndex), "build index " + std::to_string(buildIndex),
                 nullptr);
}

bool SceneManager::loadScene(std::string_view name) {
  return request(buildList_.byName(name), "scene \"" + std::string(name) + "\"", nullptr);
}

// True means scheduled only: the file is first opened when the load is carried out, so a missing
// one is reported then.
bool SceneManager::loadFile(const std::string& path) {
  requestFile(path, nullptr);
  return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(int buildIndex) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->index_ = buildIndex;
  request(buildList_.byIndex(buildIndex), "build index " + std::to_string(buildIndex), op);
  return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(std::string_view name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->name_ = std::string(name);
  request(buildList_.byName(name), "scene \"" + std::string(name) + "\"", op);
  return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadFileAsync(const std::string& path) {
  auto op = std::make_shared<SceneLoadOperation>();
  requestFile(path, op);
  return op;
}

bool SceneManager::request(const BuildEntry* entry, std::string_view what,
                           std::shared_ptr<SceneLoadOperation> op) {
  // A failed lookup returns before schedule, so a load that is already pending stays pending.
  if (!entry) {
    std::string line = "scene load: " + std::string(what) +
                       " names no scene in the build list (it has " + buildList_.describeIndices() +
                       "); nothing is loaded";
    world_.console().error(line);
    if (op) {
      op->failed_ = true;
      op->done_ = true;
      op->error_ = line;
    }
    return false;
  }
  Pending p;
  p.name = entry->name;
  p.index = entry->index;
  p.file = pathOf(entry->file);
  p.op = std::move(op);
  schedule(std::move(p));
  return true;
}

void SceneManager::requestFile(const std::string& path, std::shared_ptr<SceneLoadOperation> op) {
  Pending p;
  p.name = std::filesystem::path(path).stem().string();
  p.index = -1;
  p.file = pathOf(path);
  p.op = std::move(op);
  schedule(std::move(p));
}

void SceneManager::schedule(Pending p) {
  if (p.op) {
    p.op->index_ = p.index;
    p.op->name_ = p.name;
  }
  if (pending_) {
    world_.console().log("scene load: \"" + pending_->name + "\" is replaced by \"" + p.name +
                         "\" before it was switched to");
    // Must come before the assignment below, which drops the old record and its link to the
    // operation.
    finish(*pending_, "replaced by the load of \"" + p.name + "\"");
  }
  pending_ = std::move(p);
}

// An empty error means success. On failure the progress stays where it was, for example at 0 when
// parsing fails in endOfFrame.
void SceneManager::finish(Pending& p, const std::string& error) {
  if (!p.op) return;
  p.op->done_ = true;
  if (!error.empty()) {
    p.op->failed_ = true;
    p.op->error_ = error;
  } else {
    p.op->progress_ = 1.0f;
  }
}

void SceneManager::endOfFrame() {
  if (!pending_) return;
  Pending& p = *pending_;
  if (!p.op) {
    // p refers into pending_, so the record is moved out and the slot emptied first. A load
    // requested by a callback during switchTo then lands in a free slot and waits for a later
    // endOfFrame.
    Pending taken = std::move(p);
    pending_.reset();
    switchTo(taken);
    return;
  }
  // Asynchronous: read and parse, then wait for the activation, one step per frame.
  if (p.stage == 0) {
    SceneParseResult parsed = readSceneFile(p.file);
    if (parsed.error) {
      std::string line = "scene load: \"" + p.name + "\" is not loaded: " + parsed.error->text();
      world_.console().error(line);
      Pending taken = std::move(p);
      pending_.reset();
      finish(taken, line);
      return;
    }
    p.document = std::move(parsed.document);
    p.stage = 1;
    p.op->progress_ = kParsedProgress;
    return;
  }
  // There is no return here: with activation allowed, the switch follows in the same call, so
  // callers see 0.5 after one frame and 1 after the next. They see 0.9 only while activation is
  // held.
  if (p.stage == 1) {
    p.stage = 2;
    p.op->progress_ = kReadyProgress;
  }
  if (!p.op->allow_) return;
  Pending taken = std::move(p);
  pending_.reset();
  switchTo(taken);
}

// Takes whatever is pending without looking at stage or allow_; switchTo parses the file itself if
// no document is there yet.
bool SceneManager::applyPendingNow() {
  if (!pending_) return false;
  Pending taken = std::move(*pending_);
  pending_.reset();
  return switchTo(taken);
}

// Every step that returns false comes before destroyImmediate and before the active fields are
// set.
bool SceneManager::switchTo(Pending& p) {
  // Objects already destroyed this frame go first, so that nothing is destroyed twice.
  world_.flushDestroys();
  if (!p.document) {
    SceneParseResult parsed = readSceneFile(p.file);
    if (parsed.error) {
      std::string line = "scene load: \"" + p.name + "\" is not loaded: " + parsed.error->text();
      world_.console().error(line);
      finish(p, line);
      return false;
    }
    p.document = std::move(parsed.document);
  }
  // Collected before buildScene adds its own roots to the world, or the new scene would be
  // destroyed along with the old.
  std::vector<GameObject*> old;
  for (GameObject* r : world_.roots())
    if (!r->persistent()) old.push_back(r);

  SceneLoadOptions options;
  options.prefabRoot = root_;
  // Counts up even when the build then fails, so handles are not reused; the first is 1.
  options.sceneHandle = ++loads_;
  // The new roots stay inactive until the old scene is destroyed, so their callbacks do not run
  // among the old objects.
  options.activate = false;
  SceneLoadResult built = buildScene(world_, *p.document, options);
  if (built.error) {
    std::string line = "scene load: \"" + p.name + "\" is not loaded: " + built.error->text();
    world_.console().error(line);
    finish(p, line);
    return false;
  }
  world_.destroyImmediate(old);
  // The sky and the ambient light belong to a scene: the new one starts from the defaults. The
  // quality and a look chosen for the run (`cityhaul play --quality low --look snow`) stay.
  if (auto* rs = world_.service<RenderSettings>()) {
    RenderSettings fresh;
    fresh.look = rs->look;
    fresh.quality = rs->quality;
    fresh.qualityFromPreference = rs->qualityFromPreference;
    *rs = fresh;
  }
  // The active scene and the operation's result are settled before activateScene, so its callbacks
  // already see the new scene's name and a finished load.
  activeName_ = p.name;
  activeIndex_ = p.index;
  activeFile_ = p.file;
  finish(p, "");
  activateScene(built);
  return true;
}

}  // namespace eng
