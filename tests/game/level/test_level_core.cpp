// The level controller, the level timer and the saved progress on a small level.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "game/menu/MainMenu_Manager.h"
#include "game/menu/vehicles_selection.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"
#include "level_fixture.h"
#include "packages/vehicle/follow_camera.h"

using test::LevelFixture;

namespace {

// Reads the objects' own flags, which say nothing about an inactive parent. The handles are
// followed unchecked, so the list must hold no empty ones.
std::vector<bool> activeStates(const std::vector<eng::Handle<eng::GameObject>>& list) {
  std::vector<bool> out;
  for (auto& o : list) out.push_back(o->activeSelf());
  return out;
}

// Reads the coin balance when it becomes active, as the level reward on the success panel does.
class BalanceProbe : public eng::Component {
 public:
  // Stays at -1 until the object is first activated, which tells "never shown" from a balance of
  // 0.
  int seen = -1;
  void onEnable() override { seen = Data_Handler::get_coins(); }
};

}  // namespace

TEST(GameManager, PassengerLevelOneWithBusTwoOpensOnlyItsContent) {
  LevelFixture f;
  f.start(0, 1, 2);
  EXPECT_EQ(GameManager::instance.get(), f.gm);
  // level_Index counts from 1 and level_index from 0, so level 1 uses entry 0 of the level and
  // start lists. The bus is chosen independently: bus 2 stands at start 0.
  EXPECT_EQ(GameManager::level_index, 0);
  EXPECT_EQ(activeStates(f.gm->levels), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(activeStates(f.gm->My_Taxi), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(eng::approxEqual(f.gm->My_Taxi[2]->position(), f.gm->position_Taxi[0]->position()));
  EXPECT_TRUE(eng::approxEqual(f.gm->My_Taxi[2]->rotation(), f.gm->position_Taxi[0]->rotation()));
  EXPECT_EQ(f.levelText->text, "1");
  // The event name carries the level as the menu counts it, from 1.
  EXPECT_TRUE(f.analytics.has("level_Started_Mode_0_Level_1"));
  EXPECT_EQ(f.count("Analytics: level_Started_Mode_0_Level_1"), 1);
  EXPECT_FLOAT_EQ(f.w.time().timeScale(), 1);
}

TEST(GameManager, TankerLevelOneWaitsForTheOpeningThenGotoTruckHandsOver) {
  LevelFixture f;
  f.start(1, 1);
  EXPECT_EQ(activeStates(f.gm->levelsOil), (std::vector<bool>{true, true, true}));  // untouched
  EXPECT_TRUE(f.gm->firstLevelCut->activeSelf());
  EXPECT_FALSE(f.gm->rcc_cam->activeSelf());
  EXPECT_FALSE(f.gm->gameplayCanvas->activeSelf());
  EXPECT_FALSE(f.gm->rccCanvas->activeSelf());
  EXPECT_EQ(activeStates(f.gm->My_Taxi_Oil), (std::vector<bool>{true, true}));  // none placed
  EXPECT_FALSE(f.gm->truck_Single->activeSelf());

  // The opening would make this call at its end. It does the work the start left out: choosing the
  // level content, placing the single truck, and bringing back the camera and both canvases.
  f.gm->gotoTruck();
  EXPECT_TRUE(f.gm->rcc_cam->activeSelf());
  EXPECT_TRUE(f.gm->truck_Single->activeSelf());
  EXPECT_TRUE(
      eng::approxEqual(f.gm->truck_Single->position(), f.gm->position_Taxi_Oil[0]->position()));
  EXPECT_EQ(activeStates(f.gm->levelsOil), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(f.gm->gameplayCanvas->activeSelf());
  EXPECT_TRUE(f.gm->rccCanvas->activeSelf());
}

TEST(GameManager, TheLevelOneOpeningHidesTheOverlayInEveryTruckMode) {
  LevelFixture f;
  // Mode 2 has no cargo routes in this fixture, so it plays the tanker content and gets the
  // opening too. With routes of its own, as in a test further down, there is none.
  f.start(2, 1);
  EXPECT_TRUE(f.gm->firstLevelCut->activeSelf());
  EXPECT_FALSE(f.gm->gameplayCanvas->activeSelf());
  EXPECT_FALSE(f.gm->rccCanvas->activeSelf());
  f.gm->gotoTruck();
  EXPECT_TRUE(f.gm->gameplayCanvas->activeSelf());
  EXPECT_TRUE(f.gm->rccCanvas->activeSelf());
}

TEST(GameManager, LaterTruckLevelPlacesTheChosenTruckAndGotoTrailerClearsContent) {
  LevelFixture f;
  f.start(2, 3, 0, 1);
  EXPECT_EQ(activeStates(f.gm->levelsOil), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(activeStates(f.gm->My_Taxi_Oil), (std::vector<bool>{false, true}));
  // Truck 1 was chosen and level 3 uses start entry 2.
  EXPECT_TRUE(
      eng::approxEqual(f.gm->My_Taxi_Oil[1]->position(), f.gm->position_Taxi_Oil[2]->position()));
  f.gm->gotoTrailer();
  EXPECT_EQ(activeStates(f.gm->levelsOil), (std::vector<bool>{false, false, false}));
  // Clearing the content must not take the truck along, as it is still being driven.
  EXPECT_TRUE(f.gm->My_Taxi_Oil[1]->activeSelf());
}

TEST(GameManager, EveryHandOverPointsTheDrivingCameraAtTheVehicleNowDriven) {
  struct Case {
    int mode, level, bus, truck;
    void (GameManager::*handOver)();  // nullptr: the level start hands over by itself
    const char* driven;
  } cases[] = {
      {0, 1, 2, 0, nullptr, "bus2"},
      {1, 2, 0, 1, nullptr, "truck1"},
      {1, 1, 0, 0, &GameManager::gotoTruck, "truck_Single"},
      {2, 3, 0, 1, &GameManager::gotoTrailer, "truck1"},
  };
  for (const auto& c : cases) {
    LevelFixture f;
    auto& follow = f.gm->rcc_cam->addComponent<vehicle::FollowCamera>();
    follow.distance = 10;
    f.start(c.mode, c.level, c.bus, c.truck);
    // Rows with a member function need this extra call: tanker level 1 leaves the vehicle and
    // camera waiting until gotoTruck.
    if (c.handOver) (f.gm->*c.handOver)();
    SCOPED_TRACE(c.driven);
    ASSERT_NE(follow.target.get(), nullptr);
    EXPECT_EQ(follow.target->name(), c.driven);
    // Snapped behind the vehicle at once, not drifting over from wherever it stood.
    const eng::Vec3 d = f.gm->rcc_cam->position() - follow.target->position();
    // Measured on the ground plane, since the camera also sits at some height; 10 is the distance
    // set above. No frame has been ticked yet, so a camera that glides into place would fail here.
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 10.0f, 0.01f);
  }
}

TEST(GameManager, CompletionRaisesProgressOnlyBelowTheCapAndAboveTheStoredValue) {
  struct Case {
    int mode, level, progress;
    int stored;  // -1: the key stays absent / unchanged
  } cases[] = {
      {0, 3, 2, 3},                   // N > P: P + 1
      {0, 3, 3, 3},                   // N == P: unchanged
      {0, 2, 5, 5},                   // N < P: unchanged
      {0, 15, 14, 14},                // the last level of mode 0 stores nothing
      {1, 14, 13, 14},                // level 14 still raises
      {2, 4, 3, 4},    {2, 5, 4, 4},  // the last level of mode 2 stores nothing
      {1, 3, 0, 1},                   // P + 1 is stored, not N
  };
  for (const auto& c : cases) {
    LevelFixture f({75, 80, 85});
    // Modes 0 and 1 have a key each, and the remaining mode in the table, 2, uses the third.
    const char* key = c.mode == 0
                          ? PrefKeys::levels_unlocked1
                          : (c.mode == 1 ? PrefKeys::levels_unlocked2 : PrefKeys::levels_unlocked3);
    // The stored value is written in all rows, so an unchanged result reads back as the number put
    // in here: progress 14 at level 15 stays 14.
    f.prefs.set(key, c.progress);
    MainMenu_Manager::mode_number = c.mode;
    MainMenu_Manager::level_Index = c.level;
    f.gm->level_completed();  // called directly: the level lists of the fixture are short
    EXPECT_EQ(f.prefs.get(key), c.stored) << "mode " << c.mode << " level " << c.level;
  }
}

TEST(GameManager, FreeModeStoresNoProgressAndHidesTheTimer) {
  LevelFixture f;
  f.start(4, 2);
  // The timer object itself is switched off, so no countdown can fail a free drive.
  EXPECT_FALSE(f.gm->timer->activeSelf());
  f.gm->level_completed();
  EXPECT_FALSE(f.prefs.has(PrefKeys::levels_unlocked));
  EXPECT_FALSE(f.prefs.has(PrefKeys::levels_unlocked1));
}

namespace {
// Gives the fixture's cargo (mode 2) or free mode (4) `n` routes of their own.
void addOwnRoutes(LevelFixture& f, int mode, int n) {
  // Call it before start(), which chooses the content. Mode 2 fills the cargo lists and any other
  // mode the free ones. The starts lie at z = 40, away from the shared ones at 5 and -5, so a
  // truck placed from the wrong list is caught.
  auto& content = mode == 2 ? f.gm->levelsCargo : f.gm->levelsFree;
  auto& starts = mode == 2 ? f.gm->position_Taxi_Cargo : f.gm->position_Taxi_Free;
  for (int i = 0; i < n; ++i) {
    content.push_back(&f.w.createObject("own" + std::to_string(i), f.root));
    auto& p = f.w.createObject("ownStart" + std::to_string(i), f.root);
    p.setPosition({3.0f * i, 0, 40});
    starts.push_back(&p);
  }
}
}  // namespace

TEST(GameManager, CargoAndFreeModePlayTheirOwnRoutesInTheChosenTruckWithoutAnOpening) {
  struct Case {
    int mode, level;
  };
  for (Case c : {Case{2, 1}, Case{2, 3}, Case{4, 1}, Case{4, 2}}) {
    LevelFixture f;
    addOwnRoutes(f, c.mode, 3);
    auto& content = c.mode == 2 ? f.gm->levelsCargo : f.gm->levelsFree;
    auto& starts = c.mode == 2 ? f.gm->position_Taxi_Cargo : f.gm->position_Taxi_Free;
    f.start(c.mode, c.level, 0, 1);
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
    std::vector<bool> expected(3, false);
    // Level n uses entry n - 1 of the mode's own list.
    expected[static_cast<size_t>(c.level - 1)] = true;
    EXPECT_EQ(activeStates(content), expected);
    // The tanker levels are all switched off too, otherwise they would stand in the same world as
    // the own route.
    EXPECT_EQ(activeStates(f.gm->levelsOil), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(f.gm->firstLevelCut->activeSelf());
    EXPECT_TRUE(f.gm->rcc_cam->activeSelf());
    EXPECT_EQ(activeStates(f.gm->My_Taxi_Oil), (std::vector<bool>{false, true}));
    EXPECT_TRUE(eng::approxEqual(f.gm->My_Taxi_Oil[1]->position(),
                                 starts[static_cast<size_t>(c.level - 1)]->position()));
  }
}

TEST(GameManager, FreeModeRemembersTheDriveAndTheOneAfterItOnCompletion) {
  struct Case {
    int level, started, completed;
  };
  // With five drives, finishing number 4 stores 5, and finishing number 5 wraps round to 1.
  for (Case c : {Case{1, 1, 2}, Case{4, 4, 5}, Case{5, 5, 1}}) {
    LevelFixture f;
    addOwnRoutes(f, 4, 5);
    f.start(4, c.level);
    // The drive is stored on starting, so leaving halfway comes back to the same one.
    EXPECT_EQ(f.prefs.get(PrefKeys::free_drive), c.started);
    f.gm->level_completed();
    EXPECT_EQ(f.prefs.get(PrefKeys::free_drive), c.completed) << "drive " << c.level;
  }
  // A tanker level must leave the free drive key alone, even after completion.
  LevelFixture other;
  other.start(1, 2);
  other.gm->level_completed();
  EXPECT_FALSE(other.prefs.has(PrefKeys::free_drive));
}

TEST(GameManager, CompletionPaysTwoHundredAfterTheSuccessPanelReadsTheBalance) {
  LevelFixture f;
  // The probe reads the balance at the moment the panel opens. Seeing 100 there proves that the
  // reward is added after the panel is activated; paying first would give 300.
  auto& probe = f.gm->success_panel->addComponent<BalanceProbe>();
  f.prefs.set(PrefKeys::coins, 100);
  f.start(0, 2);
  f.w.console().clear();
  f.gm->level_completed();
  EXPECT_EQ(probe.seen, 100);
  EXPECT_EQ(f.prefs.get(PrefKeys::coins), 300);
  EXPECT_TRUE(f.gm->success_panel->activeSelf());
  EXPECT_FLOAT_EQ(f.w.time().timeScale(), 0.01f);
  // The "0" is the mode line that reading the progress writes, as the Data_Handler test below
  // shows for mode 0.
  EXPECT_EQ(f.w.console().lines(),
            (std::vector<std::string>{"show win panel", "0",
                                      "Analytics: level_Completed_Mode_0_Level_2"}));
  // A second completion repeats every step.
  f.gm->level_completed();
  // Completion has no guard against a repeat: 300 + 200 = 500, and the event is sent again.
  EXPECT_EQ(f.prefs.get(PrefKeys::coins), 500);
  EXPECT_EQ(f.analytics.count("level_Completed_Mode_0_Level_2"), 2u);
}

TEST(GameManager, CoinsSaturateInsteadOfWrappingNegative) {
  LevelFixture f;
  // Adding 200 would go 150 past the largest int, and signed overflow is undefined in C++, so the
  // sum has to be limited before it is stored.
  f.prefs.set(PrefKeys::coins, INT_MAX - 50);
  Data_Handler::add_coins(200);
  EXPECT_EQ(Data_Handler::get_coins(), INT_MAX);
}

TEST(GameManager, FailureSlowsTheWorldAndRestartHomeResumeRestoreIt) {
  LevelFixture f;
  f.start(0, 1);
  f.gm->level_fail();
  EXPECT_TRUE(f.gm->fail_panel->activeSelf());
  // The world is slowed to a hundredth and not stopped, so game time still creeps on behind the
  // panel.
  EXPECT_FLOAT_EQ(f.w.time().timeScale(), 0.01f);
  EXPECT_EQ(f.count("level fail"), 1);
  EXPECT_TRUE(f.analytics.has("level_Failed_Mode_0_Level_1"));
  // Set by hand so that restart_level has something to clear; the flag is static and would
  // otherwise hold the timer of the reloaded level.
  TimeController::isGamePaused = true;
  f.gm->restart_level();
  EXPECT_FLOAT_EQ(f.w.time().timeScale(), 1);
  EXPECT_FALSE(TimeController::isGamePaused);
  EXPECT_TRUE(f.gm->restart_loading->activeSelf());

  // Builds the paused state by hand: slow time, panel up, camera off. resume_ has to undo all
  // three.
  f.w.setTimeScale(0.01f);
  f.gm->pause_panel->setActive(true);
  f.gm->rcc_cam->setActive(false);
  f.gm->resume_();
  EXPECT_FLOAT_EQ(f.w.time().timeScale(), 1);
  EXPECT_FALSE(f.gm->pause_panel->activeSelf());
  EXPECT_TRUE(f.gm->rcc_cam->activeSelf());
  f.gm->home_();
  EXPECT_TRUE(f.gm->home_loading->activeSelf());
}

TEST(GameManager, NextLevelAdvancesUpToTheModesCap) {
  struct Case {
    int mode, level, after;
  } cases[] = {{0, 3, 4}, {0, 14, 15}, {0, 15, 15}, {1, 15, 15}, {2, 4, 5}, {2, 5, 5}, {4, 5, 5}};
  // The cap is 15 in modes 0 and 1 and 5 in modes 2 and 4. At the cap the index stays put, yet the
  // loading screen still opens.
  for (const auto& c : cases) {
    LevelFixture f;
    MainMenu_Manager::mode_number = c.mode;
    MainMenu_Manager::level_Index = c.level;
    // An ended level leaves time at this scale, and the next one must not inherit it.
    f.w.setTimeScale(0.01f);
    f.gm->next_level();
    EXPECT_EQ(MainMenu_Manager::level_Index, c.after) << c.mode << "/" << c.level;
    EXPECT_FLOAT_EQ(f.w.time().timeScale(), 1);
    EXPECT_TRUE(f.gm->next_loading->activeSelf());
    EXPECT_EQ(f.w.console().lines().back(), "next");
  }
}

TEST(DataHandler, ProgressKeysPerModeAndTheModeLine) {
  LevelFixture f;
  MainMenu_Manager::mode_number = 0;
  f.prefs.set(PrefKeys::levels_unlocked1, 4);
  f.w.console().clear();
  EXPECT_EQ(Data_Handler::get_level(), 4);
  // Reading the progress logs the mode number, not the level: the value is 4 and the line says
  // "0".
  EXPECT_EQ(f.w.console().lines(), (std::vector<std::string>{"0"}));
  MainMenu_Manager::mode_number = 4;
  Data_Handler::set_level(3);
  // In free mode storing does nothing and reading gives 0, whatever was passed in.
  EXPECT_FALSE(f.prefs.has(PrefKeys::levels_unlocked));
  EXPECT_EQ(Data_Handler::get_level(), 0);
  // Still the one line from the mode 0 read above.
  EXPECT_EQ(f.w.console().size(), 1u);  // no line in free mode
  MainMenu_Manager::mode_number = 2;
  Data_Handler::set_level(2);
  EXPECT_EQ(f.prefs.get(PrefKeys::levels_unlocked3), 2);
}

TEST(TimeController, DisplayTextForTimeLeft) {
  struct Case {
    float left;
    const char* text;
  } cases[] = {{74.983f, "01:14"}, {69.5f, "01:09"}, {9.99f, "00:09"}, {0.4f, "00:00"},
               {-0.01f, "00:00"},  {630, "010:30"},  {60, "01:00"}};
  // Fractions of a second are dropped, so 74.983 shows as 74 s, "01:14". Time below zero shows as
  // zero. Minutes get a "0" put in front whatever their size, which makes 630 s "010:30".
  for (const auto& c : cases) EXPECT_EQ(TimeController::format(c.left), c.text) << c.left;
}

TEST(TimeController, CountsDownInGameTimeAndShowsTheFirstFrame) {
  LevelFixture f;
  f.start(0, 1);
  f.frames(1);
  // The first frame already takes its share: 75 - 1/60 = 74.983.
  EXPECT_EQ(f.timerText->text, "01:14");
  TimeController::isGamePaused = true;
  float before = f.timer->timeToCompleteLevel[0];
  // The world keeps ticking at full scale here; the pause flag alone holds the countdown.
  f.frames(30);
  EXPECT_FLOAT_EQ(f.timer->timeToCompleteLevel[0], before);
  EXPECT_EQ(f.timerText->text, "01:14");
}

TEST(TimeController, TimesOutOnceAtTimeScaleOneHundredthAndExtraTimeRestarts) {
  LevelFixture f({1, 1, 1});
  f.start(0, 1);
  // Sixty frames use up the one second, and the extra one covers rounding in the sum of the steps.
  f.frames(61);  // one second and a frame
  EXPECT_EQ(f.count("time out"), 1);
  EXPECT_EQ(f.count("level fail"), 1);
  EXPECT_TRUE(TimeController::isTimeOver);
  EXPECT_FLOAT_EQ(f.w.time().timeScale(), 0.01f);
  // Ten real seconds at 0.01 give a tenth of a game second. The failure must not be reported again
  // in any of these frames.
  f.frames(600);
  EXPECT_EQ(f.count("level fail"), 1);
  EXPECT_EQ(f.timerText->text, "00:00");

  // Puts ten seconds back on the current level and clears the time-over flag, without touching the
  // time scale.
  f.timer->starton_failtime();
  EXPECT_FALSE(TimeController::isTimeOver);
  f.frames(1);
  // After one slowed frame 10 - 0.01/60 = 9.9998 s are left, and with the fraction dropped that
  // shows as 9.
  EXPECT_EQ(f.timerText->text, "00:09");
  // Still at time scale 0.01: ten seconds take a hundred times longer.
  EXPECT_NEAR(f.timer->timeToCompleteLevel[0], 10 - 0.01 / 60, 1e-4);
}

TEST(TimeController, RemainingTimeDiagnostics) {
  LevelFixture f({75, 80, 85});
  f.start(0, 1);
  // Overwrites the running value only. The diagnostics still report the full limit of 75, so that
  // is kept apart from the countdown: 75 - 72.5 = 2.5 s used, printed as 2.
  f.timer->timeToCompleteLevel[0] = 72.5f;
  f.w.console().clear();
  f.timer->remiaing_time();
  EXPECT_EQ(f.w.console().lines(),
            (std::vector<std::string>{"level_time75", "time after -- 72.5", "rem_time2"}));
}

TEST(GameManager, AnalyticsFailureIsOneLineAndTheLevelStillEnds) {
  LevelFixture f;
  f.start(0, 1);
  // Switched on after the start, so the level's start event went through and the failure event is
  // the one that breaks.
  f.analytics.setFailing(true);
  f.w.console().clear();
  f.gm->level_fail();
  // Stops the test if the count is wrong, because the two lines are read by index below.
  ASSERT_EQ(f.w.console().size(), 2u);
  EXPECT_EQ(f.w.console().lines()[0], "level fail");
  // Just the fixed beginning is compared; the reason after it belongs to the service.
  EXPECT_TRUE(f.w.console().lines()[1].starts_with("Analytics: Error in Analytics: "));
  EXPECT_TRUE(f.gm->fail_panel->activeSelf());
}
