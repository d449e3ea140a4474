// Scene files: reading, building and activating them (the format is in docs/scene-format.md).
//
// A load has three steps, which the scene manager spreads over frames:
//  1. read and parse the file (readSceneFile / parseSceneText): nothing is created;
//  2. build it (buildScene): every object is created under roots that start inactive, so no
//     callback runs; fields are set; references, which may point anywhere in the file, are
//     resolved once every object exists;
//  3. activate it (activateScene): each root gets its authored active flag, in file order, so the
//     creation and enable callbacks run in the engine's order (parents before children).
// A file that fails any check fails as a whole: what step 2 built is destroyed at once and the
// error names the file, the line where it can, the object path and the field.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;
class GameObject;

// Caps on one file, so that a broken or hostile file is refused with a message, never a crash.
struct SceneLimits {
  static constexpr size_t kMaxFileBytes = 8u << 20;  // 8 MiB per scene or prefab file
  static constexpr int kMaxNesting = 128;            // brackets and braces, in one file
  static constexpr int kMaxPrefabDepth = 8;          // prefab inside prefab inside ...
  static constexpr size_t kMaxObjects = 200000;      // objects one load creates, prefabs included
};

struct SceneLoadError {
  std::string file;
  int line = 0;            // 0 when unknown
  std::string objectPath;  // "Canvas/Panel/OK"; empty for errors outside any object
  std::string field;       // "Button.bindings[0].target", "transform.position", "tag", ...
  std::string message;
  // "FILE:LINE: PATH: FIELD: MESSAGE", leaving out what is unknown.
  std::string text() const;
};

// A parsed scene file (opaque); shared so that an asynchronous load can keep it between frames.
class SceneDocument;
using SceneDocumentPtr = std::shared_ptr<const SceneDocument>;

struct SceneParseResult {
  SceneDocumentPtr document;            // set when the file parsed
  std::optional<SceneLoadError> error;  // set otherwise
};

// Reads and parses a file; `path` is also the name errors give it.
SceneParseResult readSceneFile(const std::string& path);
// Parses text that has no file; `fileName` names it in errors.
SceneParseResult parseSceneText(std::string_view text, std::string fileName);

struct SceneLoadOptions {
  // Folder that prefab paths are relative to; empty: the folder of the file that names them.
  std::string prefabRoot;
  // Given to every object created (GameObject::sceneHandle).
  int sceneHandle = -1;
  // False: the roots stay inactive after building and activateScene is the caller's.
  bool activate = true;
};

struct SceneLoadResult {
  std::optional<SceneLoadError> error;  // set: nothing of the file exists
  std::vector<GameObject*> roots;       // in file order
  std::vector<bool> rootActive;         // each root's authored active flag
  size_t objectCount = 0;
  bool ok() const { return !error; }
};

SceneLoadResult buildScene(World& world, const SceneDocument& document,
                           const SceneLoadOptions& options = {});
// Gives each built root its authored active flag (runs the creation and enable callbacks).
void activateScene(const SceneLoadResult& result);

// The three steps in one.
SceneLoadResult loadSceneFile(World& world, const std::string& path,
                              const SceneLoadOptions& options = {});
SceneLoadResult loadSceneText(World& world, std::string_view text, std::string fileName,
                              const SceneLoadOptions& options = {});

}  // namespace eng
