// A purchase and a level completion each reach the disk whole or not at all: a process killed
// between their writes (the store's test seam kills it right after the nth row) leaves the file
// as it was before the event, and a run that is not killed stores every key of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/preference_store.h"
#include "engine/platform/temp_folder.h"
#include "game/level/completeReward.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/menu/menus_world.h"
#include "game/menu/vehicles_selection.h"
#include "game/state/PrefKeys.h"

// After the game headers it relies on.
#include "game/level/level_fixture.h"

namespace {

// Runs `body` in a child process, killed after `kill` rows written (0: never); returns the
// child's exit status, or 128 + signal.
template <class F>
int inChild(int kill, F&& body) {
  pid_t pid = fork();
  if (pid == 0) {
    eng::PreferenceStore::killAfterWritesForTesting(kill);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

struct Stored {
  int coins, progress;
  bool vehicle2;
};

Stored stored(const std::string& folder) {
  eng::Console c;
  eng::PreferenceStore s(c, folder);
  return {s.get(PrefKeys::coins), s.get(PrefKeys::levels_unlocked1),
          s.get(PrefKeys::numbered(PrefKeys::vehicle, 2)) == 1};
}

void seed(const std::string& folder, int coins, int progress) {
  eng::Console c;
  eng::PreferenceStore s(c, folder);
  s.set(PrefKeys::coins, coins);
  s.set(PrefKeys::levels_unlocked1, progress);
  s.set(PrefKeys::numbered(PrefKeys::vehicle, 0), 1);
}

void buyVehicleTwo(const std::string& folder) {
  menus_test::MenusWorld m;
  eng::PreferenceStore disk(m.world.console(), folder);
  m.world.setService(&disk);
  auto& root = m.object("buses", nullptr, false);
  auto& s = root.addComponent<vehicles_selection>();
  s.loading = &m.object("loading", &root, false);
  s.coins = &m.child<eng::Text>("coins", &root);
  s.select_btn = &m.object("select_btn", &root, false);
  s.buy_btn = &m.object("buy_btn", &root, false);
  s.prices = &m.child<eng::Text>("prices", &root);
  for (int i = 0; i < 3; ++i) {
    s.vehicles.push_back(&m.object("vehicle" + std::to_string(i), &root));
    s.specification.push_back(&m.object("spec" + std::to_string(i), &root));
  }
  s.price = {0, 500, 1000};
  root.setActive(true);
  vehicles_selection::counter = 2;
  s.buy_vehicle();
}

void completeLevelTwo(const std::string& folder) {
  test::LevelFixture f;
  eng::PreferenceStore disk(f.w.console(), folder);
  f.w.setService(&disk);
  auto text = [&](const char* name) { return &f.w.createObject(name).addComponent<eng::Text>(); };
  auto& reward = f.gm->success_panel->addComponent<completeReward>();
  reward.earning = text("earning");
  reward.time = text("time");
  reward.totalCoins = text("total");
  reward.earninga = {100, 150, 200};
  reward.timea = {10, 20, 30};
  f.start(0, 2);
  f.gm->level_completed();
}

}  // namespace

TEST(SavesAreWhole, APurchaseKilledHalfwayLeavesCoinsAndVehicleAsTheyWere) {
  test::TempFolder dir;
  seed(dir.path(), 1000, 0);
  // Rows 1 and 2 are the purchase's coins and vehicle.
  for (int kill : {1, 2}) {
    SCOPED_TRACE(kill);
    ASSERT_EQ(inChild(kill, [&] { buyVehicleTwo(dir.path()); }), 128 + SIGKILL);
    Stored s = stored(dir.path());
    EXPECT_EQ(s.coins, 1000);
    EXPECT_FALSE(s.vehicle2);
  }
  ASSERT_EQ(inChild(0, [&] { buyVehicleTwo(dir.path()); }), 0);
  Stored s = stored(dir.path());
  EXPECT_EQ(s.coins, 0);
  EXPECT_TRUE(s.vehicle2);
}

TEST(SavesAreWhole, ACompletionKilledHalfwayLeavesProgressAndRewardAsTheyWere) {
  test::TempFolder dir;
  seed(dir.path(), 50, 1);
  // Progress, the reward and the flat 200 are three rows of one save (progress and coins).
  for (int kill : {1, 2}) {
    SCOPED_TRACE(kill);
    ASSERT_EQ(inChild(kill, [&] { completeLevelTwo(dir.path()); }), 128 + SIGKILL);
    Stored s = stored(dir.path());
    EXPECT_EQ(s.coins, 50);
    EXPECT_EQ(s.progress, 1);
  }
  ASSERT_EQ(inChild(0, [&] { completeLevelTwo(dir.path()); }), 0);
  Stored s = stored(dir.path());
  EXPECT_EQ(s.coins, 50 + 150 + 20 + 200);
  EXPECT_EQ(s.progress, 2);
}
