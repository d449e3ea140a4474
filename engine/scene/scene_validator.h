// The scene validator: every scene of the build list must load, and every component's declared
// checks (ComponentType::check) must pass, before anyone plays the scenes.
//
// Each scene loads into a scratch world of its own, with the platform services (a memory-only
// preference store) and, for a scene of a build list, a scene manager over that list; its
// creation and enable callbacks run (an error line they write to the console is a problem too),
// but no frame runs. Afterwards every
// class-level field gets its start-up value back, so one scene's callbacks do not leak into the
// next one's checks.
#pragma once

#include "engine/core/value.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct SceneProblem {
  std::string file;   // "level1.json" or "level1.json:12" for a load error
  std::string path;   // object path, may be empty
  std::string field;  // "Type.field", may be empty
  std::string message;
  bool warning = false;
  // "FILE: PATH: Type.field: message" (empty parts left out; warnings say so).
  std::string text() const;
};

struct ValidationReport {
  int scenes = 0;
  int objects = 0;
  int components = 0;
  std::vector<SceneProblem> problems;
  // The registered types of the components the scenes hold (prefab instances and inactive
  // objects included).
  std::set<std::string> usedTypes;
  int failures() const;
  int warnings() const;
  bool ok() const { return failures() == 0; }
  void merge(const ValidationReport& other);
};

// One file; prefab paths are relative to `prefabRoot` (empty: the file's folder).
// `runState` gives class-level fields ("Type.field") their values before the load, as the build
// list's runState does.
ValidationReport validateSceneFile(
    const std::string& path, const std::string& prefabRoot = "",
    const std::vector<std::pair<std::string, FieldValue>>& runState = {});
// The build list of `sceneRoot` and every scene it names.
ValidationReport validateBuildList(const std::string& sceneRoot);

// The registered types of `module` (see ComponentType::module) that none of the report's scenes
// uses, by name. A use of a derived type does not count for its base.
std::vector<std::string> unusedTypes(const ValidationReport& report, std::string_view module);

}  // namespace eng
