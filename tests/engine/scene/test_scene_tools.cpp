/*
 * Checks the scene validator and the object tree writer by comparing the text they produce. The
 * validator runs on fixture scenes and on scenes the test writes to a temporary folder, and
 * gathers its problems in a report whose text names the file, object, component and field. The
 * tree test loads JSON text into a world without activating it, then prints the roots that the
 * load returned.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/world.h"
#include "engine/platform/temp_folder.h"
#include "engine/scene/object_tree.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_validator.h"
#include "scene_test_types.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {
const std::string kFixtures = std::string(CITYHAUL_SOURCE_DIR) + "/tests/fixtures/scenes";

std::vector<std::string> texts(const eng::ValidationReport& r) {
  std::vector<std::string> out;
  for (const auto& p : r.problems) out.push_back(p.text());
  return out;
}
}  // namespace

TEST(SceneValidator, RunsEveryComponentsChecksOnEverySceneOfTheBuildList) {
  auto report = eng::validateBuildList(kFixtures + "/validate");
  EXPECT_EQ(report.scenes, 2);
  EXPECT_EQ(report.objects, 3);
  EXPECT_FALSE(report.ok());
  const std::string lacking = kFixtures + "/validate/lacking.json";
  // ElementsAre matches the whole list in order, so these two problems of one object must be the
  // only ones in both scenes.
  EXPECT_THAT(
      texts(report),
      ElementsAre(
          lacking + ": Root/Lacking: Checked.target: is required but not set",
          lacking +
              ": Root/Lacking: Checked.items: has 1 entries, needs at least 3 (one per count)"));
}

TEST(SceneValidator, ASceneThatDoesNotLoadIsOneProblemWithItsLine) {
  auto report = eng::validateSceneFile(kFixtures + "/broken.json", kFixtures);
  ASSERT_EQ(report.problems.size(), 1u);
  // A load failure carries its line, here 5, right after the file name; the problems found by
  // component checks above have none.
  EXPECT_EQ(
      report.problems[0].text(),
      kFixtures +
          "/broken.json:5: Level broken: components[1]: unknown component type \"NoSuchType\"");
  EXPECT_TRUE(eng::validateSceneFile(kFixtures + "/prefab_scene.json", kFixtures).ok());
}

TEST(SceneValidator, AuthoredCountsHaveBoundsAndAThrowingCheckIsOneProblem) {
  test::TempFolder dir;
  auto scene = [&](const std::string& name, const std::string& components) {
    const std::string file = dir.file(name);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. Using a name again overwrites the earlier file.
    std::ofstream(file) << R"({"objects": [{"name": "Ground", "components": [)" + components +
                               "]}, {\"name\": \"After\"}]}";
    return file;
  };
  // One value above the limit of 1000, the largest 32-bit int and one value below zero.
  for (const char* cells : {"20000", "2147483647", "-1"}) {
    SCOPED_TRACE(cells);
    const std::string file =
        scene("ground.json",
              std::string(R"({"type": "MeshCollider", "fields": {"generate": "Plane", "cells": )") +
                  cells + "}}");
    auto report = eng::validateSceneFile(file);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_THAT(
        report.problems[0].text(),
        HasSubstr("Ground: MeshCollider.cells: " + std::string(cells) + " is outside 0 to 1000"));
  }
  EXPECT_TRUE(
      eng::validateSceneFile(
          scene("ok.json",
                R"({"type": "MeshCollider", "fields": {"generate": "Plane", "cells": 50}})"))
          .ok());
  // The check that throws is reported for its component; the next object is still checked.
  auto report = eng::validateSceneFile(scene(
      "throws.json",
      R"({"type": "Checked", "fields": {"count": -1}}, {"type": "Checked", "fields": {"count": 0}})"));
  // Ground and After make two. Ground holds both Checked components: the count of -1 makes the
  // first check throw, and the second still gets its own report.
  EXPECT_EQ(report.objects, 2);
  EXPECT_THAT(texts(report),
              ElementsAre(HasSubstr("Ground: Checked: the check itself failed:"),
                          HasSubstr("Ground: Checked.target: is required but not set")));
}

TEST(ObjectTree, ShowsPathsTagsActiveFlagsAndComponentsAsAuthored) {
  eng::World w;
  eng::SceneLoadOptions o;
  o.activate = false;
  const char* text = R"({"objects": [
    {"name": "Holder", "tag": "Player", "persistent": true, "components": [{"type": "Everything"}],
     "children": [{"name": "Child", "components": [{"type": "Everything", "enabled": false}, {"type": "Counter"}]}]},
    {"name": "Off", "active": false, "children": [{"name": "Inner"}]}
  ]})";
  auto r = eng::loadSceneText(w, text, "tree.json", o);
  ASSERT_TRUE(r.ok()) << r.error->text();
  std::ostringstream out;
  eng::writeObjectTree(out, r.roots, &r.rootActive);
  // The pair after active= is the object's own flag, then its state in the hierarchy: Inner is on
  // by itself but sits under Off, hence yes/no.
  EXPECT_EQ(
      out.str(),
      "Holder  tag=Player  active=yes/yes  persistent  components: Everything\n"
      "Holder/Child  tag=Untagged  active=yes/yes  components: Everything (disabled), Counter\n"
      "Off  tag=Untagged  active=no/no  components: none\n"
      "Off/Inner  tag=Untagged  active=yes/no  components: none\n");
}
