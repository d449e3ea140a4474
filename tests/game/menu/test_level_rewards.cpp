// The success screen's reward and the coin label.
#include <gtest/gtest.h>

#include "game/level/coinsHandler.h"
#include "game/level/completeReward.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/menu/menus_world.h"

using menus_test::MenusWorld;

namespace {

// build() leaves the panel inactive, so a test can store coins and set the level first. Showing
// the panel is what pays the reward.
struct Rewards : MenusWorld {
  completeReward* reward = nullptr;
  eng::GameObject* panel = nullptr;
  void build() {
    panel = &object("success_panel", nullptr, false);
    auto& r = panel->addComponent<completeReward>();
    r.earning = &child<eng::Text>("earning", panel);
    r.time = &child<eng::Text>("time", panel);
    r.totalCoins = &child<eng::Text>("totalCoins", panel);
    // Entries are looked up by level number minus one: level 3 earns 300, with a time bonus of
    // 150.
    r.earninga = {100, 200, 300, 400};
    r.timea = {50, 100, 150, 200};
    reward = &r;
  }
};

}  // namespace

TEST(CompleteReward, PaysEarningAndTimeBonusOnShowingAndAgainOnDoubleReward) {
  Rewards w;
  w.build();
  w.prefs().set("coins", 1000);
  MainMenu_Manager::level_Index = 3;
  w.panel->setActive(true);
  EXPECT_EQ(w.reward->earning->text, "300");
  EXPECT_EQ(w.reward->time->text, "150");
  // 1000 stored coins + 300 earning + 150 time bonus.
  EXPECT_EQ(w.reward->totalCoins->text, "1450");
  // The level controller's flat 200 come after the panel is shown.
  w.prefs().set("coins", w.prefs().get("coins") + 200);
  EXPECT_EQ(w.prefs().get("coins"), 1650);
  // The same reward (300 + 150) once more.
  w.reward->DoubleReward();
  // 1650 + 450 = 2100. The flat 200 are not doubled, and the earning label keeps showing 300.
  EXPECT_EQ(w.prefs().get("coins"), 2100);
  EXPECT_EQ(w.reward->totalCoins->text, "2100");
  EXPECT_EQ(w.reward->earning->text, "300");
}

TEST(CompleteReward, ShowingAgainPaysAgain) {
  Rewards w;
  w.build();
  MainMenu_Manager::level_Index = 1;
  w.panel->setActive(true);
  w.panel->setActive(false);
  w.panel->setActive(true);
  // Level 1 pays 100 + 50 = 150 for each showing. With no coins stored the balance starts from 0,
  // so two showings make 300.
  EXPECT_EQ(w.prefs().get("coins"), 300);
}

TEST(CompleteReward, ALevelWithoutAnEntryPaysNothing) {
  // The two levels just outside the four entries: level 0 would need index -1 and level 5 index 4.
  for (int level : {0, 5}) {
    Rewards w;
    w.build();
    w.prefs().set("coins", 10);
    MainMenu_Manager::level_Index = level;
    w.panel->setActive(true);
    EXPECT_EQ(w.prefs().get("coins"), 10) << level;
    EXPECT_TRUE(w.anyContains("error")) << level;
  }
}

TEST(CoinsHandler, ShowsTheBalanceOnOpeningAndOnUpdate) {
  MenusWorld w;
  w.prefs().set("coins", 900);
  auto& label = w.object("coins", nullptr, false);
  auto& handler = label.addComponent<coinsHandler>();
  // Assigned while the object is still inactive, since the handler writes to this label as soon as
  // it opens.
  handler.coinText = &label.addComponent<eng::Text>();
  label.setActive(true);
  EXPECT_EQ(handler.coinText->text, "900");
  w.prefs().set("coins", 400);  // a purchase elsewhere
  handler.coinUpdate();
  EXPECT_EQ(handler.coinText->text, "400");
}
