// The validator's list of registered types that no scene holds, for one layer.
#define ENG_COMPONENT_MODULE "unused_types_test"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/scene/scene_validator.h"

namespace {
// No scene names PlacedBase itself; it is reached only as the base of Placed, so it must still be
// listed as unused.
struct PlacedBase : eng::Component {};
struct Placed : PlacedBase {};
struct OnlyInAPrefab : eng::Component {};
struct OnlyOnAnInactiveObject : eng::Component {};
struct NeverPlaced : eng::Component {};
}  // namespace

ENG_COMPONENT_NAMED(PlacedBase, "unused_test_PlacedBase") {}
ENG_COMPONENT_NAMED(Placed, "unused_test_Placed") {
  t.base<PlacedBase>();
}
ENG_COMPONENT_NAMED(OnlyInAPrefab, "unused_test_OnlyInAPrefab") {}
ENG_COMPONENT_NAMED(OnlyOnAnInactiveObject, "unused_test_OnlyOnAnInactiveObject") {}
ENG_COMPONENT_NAMED(NeverPlaced, "unused_test_NeverPlaced") {}

TEST(UnusedTypes, ListsTheLayersTypesNoSceneHoldsAndABaseDoesNotCountThroughItsDerivedType) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "cityhaul_unused_types";
  fs::create_directories(dir);
  std::ofstream(dir / "build_list.json") << R"({"scenes": [
      {"index": 0, "name": "a", "file": "a.json"}, {"index": 1, "name": "b", "file": "b.json"}]})";
  // Q is inactive, yet its component type counts as held by a scene.
  std::ofstream(dir / "a.json") << R"({"objects": [
      {"name": "P", "components": [{"type": "unused_test_Placed"}]},
      {"name": "Q", "active": false, "components": [{"type": "unused_test_OnlyOnAnInactiveObject"}]}]})";
  // This scene names no component type. OnlyInAPrefab appears only in piece.json, which is not in
  // the build list, so it counts only because the prefab reference is followed.
  std::ofstream(dir / "b.json") << R"({"objects": [{"prefab": "piece.json", "name": "R"}]})";
  std::ofstream(dir / "piece.json")
      << R"({"objects": [{"name": "Piece", "components": [{"type": "unused_test_OnlyInAPrefab"}]}]})";
  eng::ValidationReport report = eng::validateBuildList(dir.string());
  EXPECT_TRUE(report.ok());
  // The report of the build list run is the input here, so validation has to come first. The order
  // is checked too: NeverPlaced comes first although it is declared last.
  EXPECT_THAT(eng::unusedTypes(report, "unused_types_test"),
              testing::ElementsAre("unused_test_NeverPlaced", "unused_test_PlacedBase"));
  // Types of other layers (the engine's own) are not this layer's concern.
  EXPECT_THAT(eng::unusedTypes(report, "no such layer"), testing::IsEmpty());
  // The folder has a fixed name, so it is removed to leave nothing behind for the next run.
  fs::remove_all(dir);
}
