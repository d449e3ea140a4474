// The play-tests' passenger level as a scene file: it passes the validator, and a bus driven by
// the inputs runs its whole route, stop and end point included.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/preference_store.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_validator.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/objectives/end_point.h"
#include "packages/analytics/analytics_service.h"

namespace {

const std::string kScene =
    std::string(CITYHAUL_SOURCE_DIR) + "/tests/playtest/driving/passenger_level.json";

// Compares whole lines, not parts of them: a line reading "Stop 12" does not count towards "Stop
// 1".
int count(eng::World& w, const std::string& line) {
  int n = 0;
  for (auto& l : w.console().lines()) n += l == line;
  return n;
}

}  // namespace

TEST(DrivingScene, PassesTheValidator) {
  eng::ValidationReport r = eng::validateSceneFile(kScene);
  // Warnings are among the problems too, so the scene has to be free of them as well as of
  // failures.
  for (auto& p : r.problems) ADD_FAILURE() << p.text();
  EXPECT_TRUE(r.ok());
}

// Each case breaks one thing in the text of the good scene, writes the result to the build
// directory and expects a single failure that names the right field. Two of the search strings
// hold the file's line breaks and indentation, so they have to follow its layout.
TEST(DrivingScene, ValidatorNamesWhatTheDrivingRulesNeed) {
  std::ifstream in(kScene);
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string scene = buf.str();
  struct {
    const char* what;
    std::string from, to, field;
  } cases[] = {
      {"bus1's glass with two materials", ",\n           \"bus1 windows\"", "",
       "Camera_Manager.PlayerG"},
      {"a rider entry missing", ",\n         \"Level/bus1/Riders/R15\"", "",
       "collision_manager.pickedObjects"},
      {"a trailer without the solo truck", "\"looseSound\": \"Level/bus1\",",
       "\"looseSound\": \"Level/bus1\", \"trailer\": \"Level/Truck\",",
       "collision_manager.onlyTruck"},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::string text = scene;
    size_t at = text.find(k.from);
    // replace() throws when given npos, so a search string that no longer matches stops the test
    // here, under the case's name.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, k.from.size(), k.to);
    const std::string path = std::string(CITYHAUL_BINARY_DIR) + "/driving_scene_case.json";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the validator opens the file.
    std::ofstream(path) << text;
    eng::ValidationReport r = eng::validateSceneFile(path);
    ASSERT_EQ(r.failures(), 1);
    for (auto& p : r.problems) {
      if (p.warning) continue;
      EXPECT_EQ(p.field, k.field) << p.text();
    }
  }
}

TEST(DrivingScene, ABusDrivenByTheInputsServesTheStopAndReachesTheEndPoint) {
  // Static fields outlive a World, so values left by another test are cleared first. Mode and
  // level are set after the reset, which could otherwise undo them.
  eng::TypeRegistry::global().resetStatics();
  MainMenu_Manager::mode_number = 0;
  MainMenu_Manager::level_Index = 1;
  eng::World w;
  eng::PreferenceStore prefs{w.console(), ""};
  w.setService(&prefs);
  analytics::AnalyticsService analytics{w, ""};
  w.setService<analytics::AnalyticsService>(&analytics);
  eng::PhysicsWorld physics{w};
  eng::Input input(w);
  w.setService(&input);
  auto loaded = eng::loadSceneFile(w, kScene);
  ASSERT_TRUE(loaded.ok()) << loaded.error->text();
  w.findByPath("Level")->setActive(true);
  auto run = [&](double seconds) {
    for (int i = 0; i < std::lround(seconds * 60); ++i) w.tick(1.0 / 60);
  };
  run(1);
  input.setThrottle(1);
  run(8);
  ASSERT_EQ(count(w, "123"), 1) << "the bus never reached the stop";
  EXPECT_EQ(count(w, "Stop 1"), 1);
  // Released 4 s after the stop with the throttle still held, it drives on to the end point.
  run(14);
  ASSERT_EQ(count(w, "end--point"), 1);
  EXPECT_TRUE(end_point::success_);
  // Completion follows 4 s after the end point is entered, so 5 s cover it even if the bus arrived
  // in the last frame of the run before.
  run(5);
  EXPECT_EQ(count(w, "completekk"), 1);
  EXPECT_TRUE(w.findByPath("Level/Canvas/success_panel")->activeInHierarchy());
  EXPECT_TRUE(w.findByPath("Level/bus1/Riders/R1")->activeSelf() == false);
  EXPECT_TRUE(w.findByPath("Level/Dropped")->activeSelf());
  EXPECT_EQ(count(w, "level fail"), 0);
}
