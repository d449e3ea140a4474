// The autopilot on the game's own scenes: it plays levels through from the privacy terms, pays
// out and unlocks as a player does, recovers when there is nothing to drive to, closes ads, the
// same seed gives the same run, it drives a level's own route, and it times every level against
// the level's limit.
#include "app/autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/level_start.h"
#include "app/program.h"
#include "app/scene_tools.h"
#include "engine/physics/joint.h"
#include "engine/platform/preference_store.h"
#include "engine/world/city_world.h"
#include "game/level/LevelRoute.h"
#include "game/state/PrefKeys.h"
#include "packages/mobileads/interstitial_ad.h"
#include "packages/mobileads/mobile_ads.h"
#include "packages/vehicle/presets.h"
#include "runner_fixture.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
long long framesFor(double seconds) {
  return static_cast<long long>(seconds / kStep);
}

class AutopilotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::ProgramOptions o;
    o.dataDir = data.path;
    o.seed = 7;
    program = std::make_unique<app::Program>(o);
    // The whole run's console, across relaunches (each makes a new world).
    program->setConsoleListener([this](const std::string& line) { all.push_back(line); });
    program->start();
    program->boot();
  }

  eng::PreferenceStore& prefs() { return *program->world().service<eng::PreferenceStore>(); }
  const std::vector<std::string>& lines() { return all; }
  bool said(const std::string& line) {
    return std::find(lines().begin(), lines().end(), "autopilot: " + line) != lines().end();
  }
  long count(const std::string& line) {
    return std::count(lines().begin(), lines().end(), "autopilot: " + line);
  }
  // The autopilot's lines and errors, for failure messages.
  std::string transcript() {
    std::string out;
    for (const auto& l : lines())
      if (l.rfind("autopilot: ", 0) == 0 || l.rfind("error: ", 0) == 0) out += l + "\n";
    return out;
  }
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& l : lines())
      if (l.rfind("error: ", 0) == 0) out.push_back(l);
    return out;
  }
  // Runs until the console has `line` from the autopilot, within `seconds`.
  bool runUntil(app::Autopilot& pilot, const std::string& line, double seconds) {
    for (long long i = 0; i < framesFor(seconds); ++i) {
      if (said(line)) return true;
      pilot.run(1);
    }
    return said(line);
  }

  test::TempDir data;
  std::vector<std::string> all;
  std::unique_ptr<app::Program> program;
};

TEST_F(AutopilotTest, PlaysPassengerLevelsOneAndTwoUnlockingAndEarning) {
  app::AutopilotOptions o;
  o.levels = 2;
  app::Autopilot pilot(*program, o);
  pilot.run(framesFor(300));

  ASSERT_TRUE(pilot.done()) << transcript();
  for (const char* milestone :
       {"accepted the privacy terms", "chose the passenger mode", "chose passenger level 1",
        "level 1 started (bus1)", "stop reached (Levels/L1/Stop)",
        "end point reached (Levels/L1/End Point)", "level 2 started (bus1)",
        "stop reached (Levels/L2/Stop)", "end point reached (Levels/L2/End Point)"})
    EXPECT_TRUE(said(milestone)) << milestone;
  EXPECT_EQ(prefs().get(PrefKeys::levels_unlocked1, -1), 2);
  EXPECT_EQ(prefs().get(PrefKeys::levels_unlocked2, 0), 0);
  // First launch starts with 250 coins; each completion pays its reward on top.
  EXPECT_GT(prefs().get(PrefKeys::coins), 350);
  const auto& s = pilot.stats();
  EXPECT_EQ(s.levelsCompleted, 2);
  EXPECT_EQ(s.levelsFailed, 0);
  EXPECT_EQ(s.stopsReached, 2);
  EXPECT_EQ(s.levelRestarts + s.relaunches, 0);
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(AutopilotTest, PlaysTankerLevelsThroughTheOpeningCutScene) {
  app::AutopilotOptions o;
  o.mode = 1;
  o.levels = 2;
  app::Autopilot pilot(*program, o);
  pilot.run(framesFor(300));

  ASSERT_TRUE(pilot.done()) << transcript();
  EXPECT_TRUE(said("level 1 started (Depot truck)"));
  EXPECT_TRUE(said("end point reached (OilLevels/O1/End Point)"));
  EXPECT_TRUE(said("level 2 started (truck1)"));
  EXPECT_EQ(prefs().get(PrefKeys::levels_unlocked2, -1), 2);
  EXPECT_EQ(prefs().get(PrefKeys::levels_unlocked1, 0), 0);
  EXPECT_GT(prefs().get(PrefKeys::coins), 350);
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

// A cargo level: up to the trailer, lined up ahead of it and backed onto its kingpin, coupled,
// and the rig delivers it on its kingpin into the bay.
TEST_F(AutopilotTest, CouplesTheTrailerAndDeliversItToTheEndPoint) {
  app::AutopilotOptions o;
  o.mode = 2;
  o.levels = 1;
  app::Autopilot pilot(*program, o);
  ASSERT_TRUE(runUntil(pilot, "level 1 started (truck1)", 60)) << transcript();
  const eng::GameObject* parked = program->world().findByPath("CargoLevels/C1/Trailer");
  ASSERT_NE(parked, nullptr);
  const eng::Vec3 bay = parked->position();
  ASSERT_TRUE(runUntil(pilot, "end point reached (CargoLevels/C1/End Point)", 300)) << transcript();
  EXPECT_TRUE(said("trailer coupled (CargoLevels/C1/Trailer/Coupling point)"));
  // In this order, once each: the trailer couples only a truck that backs onto it.
  const auto at = [&](const std::string& line) {
    return std::find(lines().begin(), lines().end(), "autopilot: " + line) - lines().begin();
  };
  EXPECT_LT(at("lining up ahead of the trailer (CargoLevels/C1/Trailer)"),
            at("reversing onto the trailer (CargoLevels/C1/Trailer)"));
  EXPECT_LT(at("reversing onto the trailer (CargoLevels/C1/Trailer)"),
            at("trailer coupled (CargoLevels/C1/Trailer/Coupling point)"));
  EXPECT_EQ(count("missed the kingpin: pulling forward to back again"), 0);
  eng::World& w = program->world();
  eng::GameObject* rig = w.findByPath("Vehicles/Cargo rig");
  eng::GameObject* trailer = w.findByPath("CargoLevels/C1/Trailer");
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(trailer, nullptr);
  EXPECT_TRUE(rig->activeInHierarchy());
  EXPECT_FALSE(w.findByPath("Vehicles/truck1")->activeInHierarchy());
  // The kingpin rides in the fifth wheel, the trailer behind the tractor, within the jack-knife
  // limit, at the end point: the dock, across the harbour from the yard bay it stood in.
  const eng::Vec3 kingpin = trailer->position() + trailer->rotation() * vehicle::trailerKingpin();
  const eng::Vec3 fifth = rig->position() + rig->rotation() * vehicle::tractorFifthWheel();
  EXPECT_LT(eng::distance(kingpin, fifth), 0.2f);
  auto* joint = trailer->getComponent<eng::Joint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_TRUE(joint->connected());
  EXPECT_LT(std::fabs(joint->yawAngle()), 80.5f);
  eng::GameObject* end = w.findByPath("CargoLevels/C1/End Point");
  ASSERT_NE(end, nullptr);
  eng::Vec3 toEnd = end->position() - trailer->position();
  toEnd.y = 0;
  EXPECT_LT(toEnd.length(), 25);
  EXPECT_GT(eng::distance(trailer->position(), bay), 100);
  EXPECT_LT(eng::dot(trailer->position() - rig->position(), rig->forward()), -3);
  // Delivered with the trailer standing in the end point's bay (a drive-through bay along the
  // lane), on its centre line, not the tractor alone.
  const eng::Vec3 inBay = end->inverseTransformPoint(trailer->position());
  EXPECT_LT(std::fabs(inBay.x) * end->localScale().x, 1.5f);
  EXPECT_LT(std::fabs(inBay.z), 0.5f);
  EXPECT_TRUE(runUntil(pilot, "level 1 completed (350 coins)", 30)) << transcript();
  EXPECT_EQ(prefs().get(PrefKeys::levels_unlocked3, -1), 1);
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(AutopilotTest, CompletesAPassengerLevelAmongTheCitysTraffic) {
  // Level 5, the first with cars on the lanes: the newest open level once four are done.
  prefs().set(PrefKeys::levels_unlocked1, 4);
  app::AutopilotOptions o;
  o.levels = 1;
  app::Autopilot pilot(*program, o);
  ASSERT_TRUE(runUntil(pilot, "level 5 started (bus1)", 60)) << transcript();
  eng::GameObject* cars = program->world().findByPath("Levels/L5/City life/Cars");
  ASSERT_NE(cars, nullptr);
  EXPECT_GE(cars->childCount(), 10u);
  ASSERT_TRUE(runUntil(pilot, "end point reached (Levels/L5/End Point)", 400)) << transcript();
  EXPECT_TRUE(said("stop reached (Levels/L5/Stop)"));
  pilot.run(framesFor(10));
  EXPECT_EQ(pilot.stats().levelsCompleted, 1);
  EXPECT_EQ(pilot.stats().levelsFailed, 0);
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(AutopilotTest, SteersToAStopThatIsNotAhead) {
  app::Autopilot pilot(*program);
  ASSERT_TRUE(runUntil(pilot, "level 1 started (bus1)", 60));
  // Off the road's centre and turned a quarter away: the stop is behind and to the left.
  eng::GameObject* bus = program->world().findByPath("Vehicles/bus1");
  ASSERT_NE(bus, nullptr);
  bus->setPositionAndRotation(bus->position() + eng::Vec3(3, 0, 10), eng::Quat::euler(0, 90, 0));
  EXPECT_TRUE(runUntil(pilot, "stop reached (Levels/L1/Stop)", 60)) << transcript();
  EXPECT_TRUE(runUntil(pilot, "level 1 completed (350 coins)", 60)) << transcript();
}

TEST_F(AutopilotTest, RestartsALevelWithNothingToDriveTo) {
  app::AutopilotOptions o;
  o.stuckSeconds = 8;
  app::Autopilot pilot(*program, o);
  ASSERT_TRUE(runUntil(pilot, "level 1 started (bus1)", 60));
  program->world().findByPath("Levels/L1")->setActive(false);  // no stop, no end point

  EXPECT_TRUE(
      runUntil(pilot, "no progress towards an objective for 8 s: restarting the level", 20));
  EXPECT_TRUE(runUntil(pilot, "chose passenger level 1", 30)) << transcript();
  EXPECT_TRUE(runUntil(pilot, "level 1 completed (350 coins)", 90)) << transcript();
  EXPECT_EQ(count("level 1 started (bus1)"), 2) << transcript();
  EXPECT_EQ(pilot.stats().levelRestarts, 1);
  EXPECT_EQ(pilot.stats().relaunches, 0) << transcript();
  EXPECT_EQ(prefs().get(PrefKeys::levels_unlocked1), 1);
}

TEST_F(AutopilotTest, RelaunchesWhenStuckOutsideALevelAndKeepsTheProgress) {
  app::AutopilotOptions o;
  o.stuckSeconds = 8;
  o.levels = 1;
  app::Autopilot pilot(*program, o);
  ASSERT_TRUE(runUntil(pilot, "scene menu loaded", 30));
  // The menu loses its buttons: nothing a player can press.
  program->world().findByPath("Canvas")->setActive(false);
  EXPECT_TRUE(
      runUntil(pilot, "nothing happened for 8 s in the menu scene: relaunching the game", 20));
  pilot.run(framesFor(200));
  EXPECT_TRUE(pilot.done()) << transcript();
  EXPECT_EQ(pilot.stats().relaunches, 1) << transcript();
  EXPECT_EQ(prefs().get(PrefKeys::levels_unlocked1), 1);
}

TEST_F(AutopilotTest, ClosesAFullScreenAdAndPlaysOn) {
  app::Autopilot pilot(*program);
  ASSERT_TRUE(runUntil(pilot, "level 1 started (bus1)", 60));
  auto& ads = *program->world().service<mobileads::MobileAds>();
  auto ad = std::make_shared<mobileads::InterstitialAd>(ads, "autopilot/inter");
  bool closed = false;
  ad->onAdClosed += [&](mobileads::AdObject&, const mobileads::AdEventArgs&) { closed = true; };
  ad->loadAd({});
  for (int i = 0; i < 120 && !ad->isLoaded(); ++i) program->frame();  // the network's latency
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  ASSERT_TRUE(ads.simulation().openAd());

  EXPECT_TRUE(runUntil(pilot, "closed an ad (interstitial)", 5));
  program->frame();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(ads.simulation().openAd());
  EXPECT_EQ(pilot.stats().adsClosed, 1);
  EXPECT_TRUE(runUntil(pilot, "level 1 completed (350 coins)", 60)) << transcript();
}

TEST(Autopilot, TheSameSeedPlaysTheSameRun) {
  auto play = [] {
    test::TempDir data;
    app::ProgramOptions o;
    o.dataDir = data.path;
    o.seed = 3;
    app::Program program(o);
    program.start();
    program.boot();
    app::AutopilotOptions ao;
    ao.levels = 1;
    app::Autopilot pilot(program, ao);
    const long long frames = pilot.run(framesFor(120));
    auto lines = program.world().console().lines();
    lines.push_back("frames " + std::to_string(frames));
    return lines;
  };
  EXPECT_EQ(play(), play());
}

TEST(Pursuit, SteersTowardsTheTargetAndPlansItsStop) {
  const app::AutopilotOptions o;  // full lock at 25 degrees, 3..12 m/s
  const eng::Quat ahead = eng::Quat::identity();
  struct Case {
    const char* what;
    eng::Quat rotation;
    float speed;
    eng::Vec3 target;
    float steering;  // within 0.5
    bool throttle, brake;
  };
  const Case cases[] = {
      {"straight ahead, at rest", ahead, 0, {0, 0, 50}, 0, true, false},
      {"ahead and right", ahead, 5, {10, 0, 10}, 1, true, false},
      {"ahead and left", ahead, 5, {-10, 0, 10}, -1, true, false},
      {"right of a vehicle facing +X", eng::Quat::euler(0, 90, 0), 5, {0, 0, -30}, 1, false, false},
      {"close ahead, too fast", ahead, 14, {0, 0, 4}, 0, false, true},
      {"far ahead, at cruise", ahead, 12, {0, 0, 200}, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const app::DriveCommand d = app::pursue(o, {0, 0, 0}, c.rotation, c.speed, c.target);
    EXPECT_NEAR(d.steering, c.steering, 0.5f);
    EXPECT_EQ(d.throttle > 0, c.throttle);
    EXPECT_EQ(d.brake > 0, c.brake);
  }
}

// A route north for 200 m, then a right turn east for 200 m, sampled every 4 m as lanes are.
std::vector<eng::Vec3> ellRoute() {
  std::vector<eng::Vec3> r;
  for (int z = 0; z <= 200; z += 4) r.push_back({0, 0, float(z)});
  for (int x = 4; x <= 200; x += 4) r.push_back({float(x), 0, 200});
  return r;
}

TEST(RouteFollowing, KeepsToTheRouteSlowsForTheTurnAndStopsAtTheEnd) {
  const app::AutopilotOptions o;
  const eng::Quat north = eng::Quat::identity(), east = eng::Quat::euler(0, 90, 0);
  const std::vector<eng::Vec3> route = ellRoute();
  struct Case {
    const char* what;
    eng::Vec3 at;
    eng::Quat rotation;
    float speed;
    float steering;  // within 0.3
    bool throttle, brake;
    float remaining;  // within 5 m
  };
  const Case cases[] = {
      {"on the route, at rest", {0, 0, 10}, north, 0, 0, true, false, 390},
      {"left of the route: back to it", {-3, 0, 60}, north, 8, 0.6f, true, false, 340},
      {"right of the route: back to it", {3, 0, 60}, north, 8, -0.6f, true, false, 340},
      {"the turn ahead, at cruise: brakes", {0, 0, 180}, north, 12, 0, false, true, 220},
      {"in the turn, slow: steers right", {0, 0, 195}, north, 4, 1, true, false, 205},
      {"round the turn, heading east", {40, 0, 200}, east, 8, 0, true, false, 160},
      {"near the end, fast: brakes", {190, 0, 200}, east, 12, 0, false, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t at = 0;
    float left = -1;
    const app::DriveCommand d = app::followRoute(o, c.at, c.rotation, c.speed, route, &at, &left);
    EXPECT_NEAR(d.steering, c.steering, 0.3f);
    EXPECT_EQ(d.throttle > 0, c.throttle);
    EXPECT_EQ(d.brake > 0, c.brake);
    EXPECT_NEAR(left, c.remaining, 5);
  }
}

TEST(RouteFollowing, NeverGoesBackAlongTheRoute) {
  // Up a street and back down the other side: on the way back, nearer the way up than the way
  // back, it still follows the way back (the nearest point is searched on from the last one).
  const app::AutopilotOptions o;
  std::vector<eng::Vec3> route;
  for (int z = 0; z <= 100; z += 4) route.push_back({0, 0, float(z)});
  for (int z = 100; z >= 0; z -= 4) route.push_back({4, 0, float(z)});
  size_t at = 37;  // (4, 56) on the way back
  float left = 0;
  const app::DriveCommand d =
      app::followRoute(o, {1.5f, 0, 50}, eng::Quat::euler(0, 180, 0), 6, route, &at, &left);
  EXPECT_GE(at, 37u);
  EXPECT_NEAR(left, 50, 5);
  EXPECT_GT(d.throttle, 0);
}

}  // namespace

namespace {

TEST(AutopilotCommand, RunsUntilTheLevelsAreDoneOrFailsWhenTimeRunsOut) {
  test::TempDir data;
  app::CommonOptions common;
  common.dataDir = data.path;
  app::RunOptions run;
  run.autopilot = true;
  run.levels = 2;
  std::ostringstream out, err;
  EXPECT_EQ(app::runHeadless(common, run, out, err), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("autopilot: level 2 completed"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(": 2 levels completed, 0 failed, 2 stops, 0 restarts"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find("Analytics:"), std::string::npos);  // only the milestones

  // The data folder is kept: the next run goes on from level 3.
  run.levels = 1;
  std::ostringstream out2;
  EXPECT_EQ(app::runHeadless(common, run, out2, err), 0) << out2.str();
  EXPECT_NE(out2.str().find("autopilot: chose passenger level 3"), std::string::npos) << out2.str();
  // Five seconds are not enough for a level.
  run.seconds = 5;
  std::ostringstream out3;
  EXPECT_EQ(app::runHeadless(common, run, out3, err), 1) << out3.str();
  EXPECT_NE(out3.str().find("1 levels asked for, 0 completed"), std::string::npos) << out3.str();
}

}  // namespace

namespace {

// `--all` runs the menus and levels the way a player does, so it is tested on the game's scenes
// and on a copy of them with one level that cannot be completed.
// An autopilot run from a fresh data folder: what it printed, and its exit code in `code`.
std::string runPilot(app::RunOptions run, const std::string& sceneRoot, int& code) {
  test::TempDir data;
  app::CommonOptions common;
  common.dataDir = data.path;
  common.sceneRoot = sceneRoot;
  run.autopilot = true;
  std::ostringstream out, err;
  code = app::runHeadless(common, run, out, err);
  return out.str() + err.str();
}

std::string runAll(const std::string& sceneRoot, int& code) {
  app::RunOptions run;
  run.all = true;
  return runPilot(run, sceneRoot, code);
}

// Copies the game's scenes into `scenes`; the text of the copy's level scene, to change.
std::string copyTheScenes(const test::TempDir& scenes) {
  std::filesystem::copy(CITYHAUL_SOURCE_DIR "/scenes", scenes.path,
                        std::filesystem::copy_options::recursive);
  std::ifstream in(scenes.path + "/level.json");
  return {std::istreambuf_iterator<char>(in), {}};
}

// The autopilot's "chose ..." lines, in order.
std::vector<std::string> choices(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (l.rfind("autopilot: chose ", 0) == 0) lines.push_back(l.substr(11));
  return lines;
}

TEST(AutopilotAll, PlaysEveryLevelOfEveryModeInOrderAndSaysSo) {
#ifdef CITYHAUL_SANITIZED
  GTEST_SKIP() << "the whole campaign runs in the optimised build";
#endif
  int code = -1;
  const std::string out = runAll("", code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find(": 40 levels completed, 0 failed, 33 stops, 0 restarts"), std::string::npos)
      << out;
  // Every level's row has its route, tanker levels 3 and 4 too, whose openings hand the level
  // over to a copy of its objects.
  for (const char* row : {"  tanker     O3     -", "  tanker     O4     -"})
    EXPECT_EQ(out.find(row), std::string::npos) << out;
  // Each mode once, its first level from the panel and the rest through Next.
  EXPECT_EQ(choices(out),
            (std::vector<std::string>{"chose the passenger mode", "chose passenger level 1",
                                      "chose the tanker mode", "chose tanker level 1",
                                      "chose the cargo mode", "chose cargo level 1",
                                      "chose the free mode"}));
  for (const char* milestone :
       {"autopilot: trailer coupled (CargoLevels/C5/Trailer/Coupling point)",
        "autopilot: end point reached (CargoLevels/C5/End Point)",
        "autopilot: end point reached (FreeDrives/F5/End Point)",
        "autopilot: fuel station reached (OilLevels/O15/Fuel station)",
        "autopilot: chopping the tree (OilLevels/O6/Fallen tree/Tree stop)",
        "autopilot: end point reached (OilRoutes/R3/End Point)"})
    EXPECT_NE(out.find(milestone), std::string::npos) << milestone;
  // A line of figures for each level, every limit at least 1.3 times the autopilot's time.
  int rows = 0;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    for (const char* mode :
         {"  passenger  L", "  tanker     O", "  cargo      C", "  free       F"})
      rows += l.rfind(mode, 0) == 0;
  EXPECT_EQ(rows, 40) << out;
  EXPECT_EQ(out.find("is less than"), std::string::npos) << out;
}

TEST(AutopilotAll, NamesTheLevelItCouldNotCompleteAndTheLevelsItKeptLocked) {
#ifdef CITYHAUL_SANITIZED
  GTEST_SKIP() << "the whole campaign runs in the optimised build";
#endif
  // A copy of the scenes in which cargo level 2's trailer is no coupling point.
  test::TempDir scenes;
  std::string text = copyTheScenes(scenes);
  const size_t level = text.find("\"name\": \"C2\"");
  ASSERT_NE(level, std::string::npos);
  const size_t tag = text.find("\"tag\": \"connecter\"", level);
  ASSERT_NE(tag, std::string::npos);
  text.replace(tag, std::string("\"tag\": \"connecter\"").size(), "\"tag\": \"Untagged\"");
  std::ofstream(scenes.path + "/level.json") << text;

  int code = -1;
  const std::string out = runAll(scenes.path, code);
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("cityhaul: autopilot: could not complete: cargo 2 (stuck 3 times), cargo 3 "
                     "(locked), cargo 4 (locked), cargo 5 (locked)\n"),
            std::string::npos)
      << out;
  // The summary line comes first, as in every run; the free drives were still played.
  EXPECT_NE(out.find(": 36 levels completed, 0 failed, 33 stops, "), std::string::npos) << out;
  EXPECT_NE(out.find("autopilot: chose the free mode"), std::string::npos) << out;
}

}  // namespace

namespace {

TEST(LevelTimes, ALineForEachLevelAndALimitUnderTheMarginFailsTheRun) {
  const std::vector<app::LevelTime> times = {
      {"passenger", "L1", -1, 13.2f, 120},
      {"tanker", "O3", 1234.4f, 98, 120},  // 120 s < 1.3 x 98 s
      {"cargo", "C2", 800, 92, 120},       // 119.6 s: just enough
      {"free", "F1", 2510, 284, -1},       // no countdown, no limit
  };
  std::ostringstream out;
  EXPECT_EQ(app::reportLevelTimes(times, out), 1);
  EXPECT_EQ(out.str(),
            "cityhaul: autopilot: level times\n"
            "  mode       level  route    taken   limit\n"
            "  passenger  L1     -        13 s    120 s\n"
            "  tanker     O3     1234 m   98 s    120 s\n"
            "  cargo      C2     800 m    92 s    120 s\n"
            "  free       F1     2510 m   284 s   -\n"
            "cityhaul: autopilot: level O3: limit 120 s is less than 1.3 x the autopilot's 98 s\n");
  std::ostringstream none;
  EXPECT_EQ(app::reportLevelTimes({}, none), 0);
  EXPECT_EQ(none.str(), "");
}

TEST(AutopilotOnALevelRoute, DrivesTheLegOfTheLevelsRouteAndTimesTheLevel) {
  // Free drive 1 as shipped: its route, laid by the level generator on the lanes, from its start
  // to its end point.
  float length = 0;
  {
    app::ProgramOptions o;
    o.sceneRoot = app::defaultSceneRoot();
    app::Program p(o);
    p.start();
    app::bootIntoLevel(p, app::LevelStart{4, 1});
    eng::GameObject* drive = p.world().findByPath("FreeDrives/F1");
    ASSERT_NE(drive, nullptr);
    auto* route = drive->getComponent<LevelRoute>();
    ASSERT_NE(route, nullptr);
    ASSERT_GT(route->points.size(), 50u);
    length = route->lengthBetween(0, route->points.size() - 1);
  }

  app::RunOptions run;
  run.mode = 4;
  run.levels = 1;
  int code = -1;
  const std::string out = runPilot(run, "", code);
  EXPECT_EQ(code, 0) << out;
  const std::string metres = std::to_string(std::lround(length)) + " m";
  EXPECT_NE(out.find("autopilot: route to FreeDrives/F1/End Point: leg 1 of the level's route, " +
                     metres),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("autopilot: end point reached (FreeDrives/F1/End Point)"), std::string::npos)
      << out;
  EXPECT_NE(out.find("  free       F1     " + metres), std::string::npos) << out;
}

}  // namespace
