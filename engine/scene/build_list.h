// The build list: which scene files the game has, with their build index and name. It is a data
// file, `build_list.json` in the scene folder:
//
//   {"scenes": [{"index": 0, "name": "startup", "file": "startup.json"}, ...]}
//
// An entry may add "runState": {"Type.field": value, ...}: class-level fields the validator sets
// before it loads that scene, so that a scene the game only reaches with a choice made (a level
// scene, after the menu chose a level) is checked as the game opens it.
//
// Indices are whole numbers >= 0 and names are texts, each unique; files are relative to the
// scene folder and stay inside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"
#include "engine/scene/scene_loader.h"

namespace eng {

struct BuildEntry {
  int index = 0;
  std::string name;
  std::string file;  // as written, relative to the scene folder
  // Class-level fields ("Type.field") and the values the validator gives them first.
  std::vector<std::pair<std::string, FieldValue>> runState;
};

class BuildList {
 public:
  static constexpr const char* kFileName = "build_list.json";

  struct ReadResult;
  // Reads `<sceneRoot>/build_list.json`.
  static ReadResult read(const std::string& sceneRoot);
  static ReadResult parse(std::string_view text, const std::string& fileName);

  const BuildEntry* byIndex(int index) const;
  const BuildEntry* byName(std::string_view name) const;
  const std::vector<BuildEntry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // "0 to 3" or "0, 1, 4" (for messages).
  std::string describeIndices() const;

 private:
  std::vector<BuildEntry> entries_;  // in file order
};

struct BuildList::ReadResult {
  BuildList list;  // empty when the file failed
  std::optional<SceneLoadError> error;
};

}  // namespace eng
