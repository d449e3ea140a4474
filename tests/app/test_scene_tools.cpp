/*
 * Runs the scene validator and the scene tree printer on whole scene folders and checks their
 * return codes together with the text they write. Both write to a stream passed in by the caller,
 * so the tests read the output from a string. One test builds a small scene folder of its own
 * under the temporary folder, while the others read the game's own scenes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scene_tools.h"

using testing::HasSubstr;

// The repository's own scenes must always validate.
TEST(SceneTools, TheGamesScenesValidate) {
  std::ostringstream out;
  EXPECT_EQ(app::validateScenes(app::defaultSceneRoot(), out), 0) << out.str();
  EXPECT_THAT(out.str(), HasSubstr("no problems"));
}

TEST(SceneTools, ValidateFailsOnASceneThatDoesNotLoad) {
  auto dir = std::filesystem::temp_directory_path() / "cityhaul_validate_tool";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "build_list.json")
      << R"({"scenes": [{"index": 0, "name": "a", "file": "a.json"}]})";
  std::ofstream(dir / "a.json")
      << "{\"objects\": [\n{\"name\": \"X\", \"components\": [{\"type\": \"Nope\"}]}]}";
  std::ostringstream out;
  EXPECT_EQ(app::validateScenes(dir.string(), out), 1);
  EXPECT_THAT(out.str(),
              HasSubstr("a.json:2: X: components[0]: unknown component type \"Nope\"\n"));
  EXPECT_THAT(out.str(),
              HasSubstr("validate: 1 scene, 0 objects, 0 components: 1 failed, 0 warnings"));
  std::filesystem::remove_all(dir);
}

TEST(SceneTools, TreeTakesANameAnIndexOrAFile) {
  const std::string root = app::defaultSceneRoot();
  std::ostringstream byName, byIndex, byFile, missing;
  EXPECT_EQ(app::printSceneTree(root, "startup", byName), 0);
  EXPECT_EQ(app::printSceneTree(root, "0", byIndex), 0);
  EXPECT_EQ(app::printSceneTree(root, "startup.json", byFile), 0);
  // The name, the index and the file name must all lead to the same scene, so the three outputs
  // have to match exactly.
  EXPECT_EQ(byName.str(), byIndex.str());
  EXPECT_EQ(byName.str(), byFile.str());
  EXPECT_THAT(
      byName.str(),
      HasSubstr(
          "Canvas/privacypanal/accept  tag=Untagged  active=yes/no  components: RectPlacement, "
          "Image, Button\n"));
  // An index outside the build list returns 2, and the message goes to the same stream as a tree
  // would.
  EXPECT_EQ(app::printSceneTree(root, "99", missing), 2);
  EXPECT_THAT(missing.str(), HasSubstr("build index 99 names no scene"));
}
