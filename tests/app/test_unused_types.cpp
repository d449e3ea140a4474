// The game types no shipped scene uses are exactly the documented exceptions of
// docs/unused-types.md.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/scene_tools.h"
#include "engine/scene/scene_validator.h"

namespace {

// The types named in the first column of the exceptions table (the first table of the file).
std::set<std::string> documentedExceptions() {
  // If the file cannot be opened the loop reads nothing and the set stays empty, which the caller
  // turns into a failure.
  std::ifstream in(std::string(CITYHAUL_SOURCE_DIR) + "/docs/unused-types.md");
  std::set<std::string> out;
  std::string line;
  bool inTable = false;
  // Matches a row whose first cell is a single name in backquotes. The group captures the name
  // without them.
  const std::regex row(R"(^\| `([A-Za-z_0-9]+)` \|)");
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, row)) {
      out.insert(m[1]);
      inTable = true;
    } else if (inTable && line.rfind("|", 0) != 0) {
      // The first line after a matched row that does not begin with a bar ends the table, so names
      // in later tables are not taken as exceptions.
      break;
    }
  }
  return out;
}

}  // namespace

TEST(UnusedTypes, OnlyTheDocumentedOnesAreUnused) {
  const std::set<std::string> allowed = documentedExceptions();
  ASSERT_FALSE(allowed.empty()) << "docs/unused-types.md has no exceptions table";

  eng::ValidationReport report = eng::validateBuildList(app::defaultSceneRoot());
  const std::vector<std::string> list = eng::unusedTypes(report, "game");
  const std::set<std::string> unused(list.begin(), list.end());
  // Both differences between the sets are collected as text, so a failure lists every offending
  // name at once. Both being empty means the sets are equal.
  std::string notAllowed, placedNow;
  for (const std::string& t : unused)
    if (!allowed.count(t)) notAllowed += " " + t;
  for (const std::string& t : allowed)
    if (!unused.count(t)) placedNow += " " + t;
  EXPECT_EQ(notAllowed, "") << "unused and not documented: place them";
  EXPECT_EQ(placedNow, "") << "a scene holds them now: take them off docs/unused-types.md";
}

TEST(UnusedTypes, ValidatePrintsEachAsAWarningAndStillPasses) {
  std::ostringstream out;
  // Warnings do not count as failures, so the result is still 0.
  EXPECT_EQ(app::validateScenes(app::defaultSceneRoot(), out), 0);
  EXPECT_THAT(out.str(),
              testing::HasSubstr("warning: no scene of the build list uses the game type box\n"));
  // The line break after the name keeps a longer type name that begins with Spinner from matching.
  EXPECT_THAT(out.str(), testing::Not(testing::HasSubstr("uses the game type Spinner\n")));
}
