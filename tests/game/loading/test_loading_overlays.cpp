// The cosmetic loading overlay, the native-ad overlay's countdowns and the self-filling images.
#include <gtest/gtest.h>

#include "game/loading/for_loading.h"
#include "game/loading/loadingImage.h"
#include "game/loading/loading_with_scene.h"
#include "game/loading/loadingbar.h"
#include "game/menu/menus_world.h"

using menus_test::MenusWorld;

TEST(LoadingPercent, ShowsTheIntegerPartOfTheFill) {
  // 89.9 is cut to 89, where rounding would give 90.
  EXPECT_EQ(loading_with_scene::percent(0.899f), "89%");
  EXPECT_EQ(loading_with_scene::percent(0.0f), "0%");
  // The float 0.9f lies slightly below 0.9. Multiplied by 100 in float it rounds to exactly 90,
  // but in double it would stay at 89.999998 and be cut to 89, so this line guards the precision
  // of the product.
  EXPECT_EQ(loading_with_scene::percent(0.9f), "90%");
  EXPECT_EQ(loading_with_scene::percent(1.0f), "100%");
}

namespace {

struct Cosmetic : MenusWorld {
  loading_with_scene* screen = nullptr;
  eng::Image* bar = nullptr;
  eng::Text* label = nullptr;
  void build() {
    // The root starts inactive so that the fields below are filled in before the screen first
    // runs; each test starts it with setActive(true). With load_scene off, the screen hides itself
    // at the end of its wait.
    auto& root = object("overlay", nullptr, false);
    screen = &root.addComponent<loading_with_scene>();
    screen->load_scene = false;
    auto& slider = object("bar", &root);
    bar = &slider.addComponent<eng::Image>();
    label = &child<eng::Text>("percent", &root);
    screen->slider_ = &slider;
    screen->fillcounter = label;
  }
};

}  // namespace

TEST(CosmeticLoading, ShowsZeroAtOnceAndAboutNinetyWhenItHidesAfterThreeRealSeconds) {
  Cosmetic c;
  c.build();
  // Showing the screen must put the scale back to 1 within setActive itself, as no frame runs
  // before the checks. Left at 0.01, three real seconds would be 0.03 s of game time.
  c.world.setTimeScale(0.01f);
  c.screen->gameObject().setActive(true);
  EXPECT_EQ(c.label->text, "0%");
  EXPECT_EQ(c.bar->fillAmount, 0.0f);
  EXPECT_EQ(c.world.time().timeScale(), 1.0f);
  c.realSeconds(3.0 - 2 * menus_test::kFrame);
  EXPECT_TRUE(c.screen->gameObject().activeSelf());
  c.frames(4);
  EXPECT_FALSE(c.screen->gameObject().activeSelf());
  // The bar gains 0.3 a second, so it is near 0.9 after 3 s. The range allows for the frame on
  // which the screen hides and for the label cutting off the fraction.
  const int shown = std::stoi(c.label->text);
  EXPECT_GE(shown, 88);
  EXPECT_LE(shown, 90);
  // Shown again, it starts from an empty bar.
  c.screen->gameObject().setActive(true);
  EXPECT_EQ(c.label->text, "0%");
  EXPECT_EQ(c.bar->fillAmount, 0.0f);
}

TEST(CosmeticLoading, WithoutAPercentageLabelOnlyTheBarMoves) {
  Cosmetic c;
  c.build();
  // An empty label handle is a supported setup: the bar must still fill, to 0.3 after one second,
  // and nothing containing "error" may be logged.
  c.screen->fillcounter.reset();
  c.screen->gameObject().setActive(true);
  c.realSeconds(1);
  EXPECT_NEAR(c.bar->fillAmount, 0.3f, 0.01f);
  EXPECT_FALSE(c.anyContains("error"));
}

namespace {

struct Overlay : MenusWorld {
  for_loading* ad = nullptr;
  eng::GameObject* root = nullptr;
  void build(float speed) {
    root = &object("overlay", nullptr, false);
    ad = &root->addComponent<for_loading>();
    ad->speed = speed;
    ad->loadingbar = &child<eng::Image>("bar", root);
    ad->textind = &child<eng::Text>("amount", root);
    ad->crossButton = &object("cross", root);
    ad->nativeAd = &object("native", root, false);
    ad->timer = &child<eng::Text>("timer", root, false);
    // Stale text, so that a test can tell a timer that was cleared on showing from one that was
    // left untouched.
    ad->timer->setText("old");
  }
  bool cross() const { return ad->crossButton->activeSelf(); }
  const std::string& amount() const { return ad->textind->text; }
};

}  // namespace

// The amount falls from 10 by speed units per second of game time, and the bar shows amount / 10.
// At speed 3, one frame leaves 9.95, shown as 9 with the bar at 0.995; 0.9 s leaves 7.3, shown as
// 7; and 3 s leaves 1, where the close button appears.
TEST(ForLoading, AtFullSpeedCountsDownFromNineAndRevealsTheCloseAtOne) {
  Overlay o;
  o.build(3);
  o.root->setActive(true);
  EXPECT_TRUE(o.ad->nativeAd->activeSelf());
  EXPECT_FALSE(o.cross());
  EXPECT_EQ(o.ad->timer->text, "");
  o.frames(1);
  EXPECT_EQ(o.amount(), "9");
  EXPECT_NEAR(o.ad->loadingbar->fillAmount, 0.995f, 1e-4);
  o.realSeconds(0.9 - menus_test::kFrame);
  EXPECT_EQ(o.amount(), "7");
  o.realSeconds(2.1 - 2 * menus_test::kFrame);  // just short of 3 s of game time
  EXPECT_FALSE(o.cross());
  o.frames(3);
  EXPECT_TRUE(o.cross());
  EXPECT_FALSE(o.ad->textind->gameObject().activeSelf());
  EXPECT_NEAR(o.ad->loadingbar->fillAmount, 0.1f, 0.01f);
  EXPECT_FALSE(o.ad->timer->gameObject().activeSelf());
}

TEST(ForLoading, WhileFrozenTheBarStaysFullAndTheTimerCountsRealSeconds) {
  Overlay o;
  o.build(3);
  // Freeze before showing: the overlay turns its timer on during setActive, when it finds game
  // time stopped.
  o.world.setTimeScale(0);
  o.root->setActive(true);
  EXPECT_TRUE(o.ad->timer->gameObject().activeSelf());
  EXPECT_EQ(o.ad->timer->text, "9");
  // Each step logs the number and shows one less: 10 is logged while 9 is on screen. The text
  // therefore reaches 0 after 9 s, a full second before the countdown completes and the close
  // button appears.
  EXPECT_TRUE(o.logged("10"));
  EXPECT_EQ(o.amount(), "");
  o.realSeconds(1);
  EXPECT_EQ(o.ad->timer->text, "8");
  EXPECT_EQ(o.ad->loadingbar->fillAmount, 1.0f);
  o.realSeconds(8);
  EXPECT_EQ(o.ad->timer->text, "0");
  EXPECT_FALSE(o.cross());
  EXPECT_FALSE(o.logged("Countdown Complete!"));
  o.realSeconds(1.0 + 2 * menus_test::kFrame);
  EXPECT_TRUE(o.cross());
  EXPECT_TRUE(o.logged("Countdown Complete!"));
  EXPECT_EQ(o.ad->loadingbar->fillAmount, 1.0f);
  EXPECT_EQ(o.amount(), "");
  // Every number is logged exactly once, so a step that is repeated or skipped on some frame fails
  // here.
  for (int n = 10; n >= 1; --n) EXPECT_EQ(o.count(std::to_string(n)), 1u) << n;
}

TEST(ForLoading, EveryShowingStartsAgainFromTen) {
  Overlay o;
  o.build(3);
  o.root->setActive(true);
  // 4 s is past the 3 s that speed 3 needs, so the first showing has finished and hidden its
  // amount text. The second showing has to undo that as well as reset the amount.
  o.realSeconds(4);
  EXPECT_TRUE(o.cross());
  o.root->setActive(false);
  o.root->setActive(true);
  EXPECT_FALSE(o.cross());
  EXPECT_EQ(o.ad->currntamount, 10.0f);
  EXPECT_TRUE(o.ad->textind->gameObject().activeSelf());
}

// At speed 0.1 the amount would need 90 s to fall from 10 to 1. After 10 s it is still about 9, so
// the close button here can come from the real-time limit alone, which the last check confirms.
TEST(ForLoading, SlowCountdownIsCutShortAfterTenRealSeconds) {
  Overlay o;
  o.build(0.1f);
  o.root->setActive(true);
  o.realSeconds(10.0 - 2 * menus_test::kFrame);
  EXPECT_FALSE(o.cross());
  o.frames(3);
  EXPECT_TRUE(o.cross());
  EXPECT_GT(o.ad->currntamount, 8.0f);
}

TEST(FillingImages, LoadingImageFillsInSixSecondsAndLoadingbarInTenFromEmpty) {
  MenusWorld w;
  auto& img = w.child<eng::Image>("image");
  img.setFillAmount(0);
  w.object("filler").addComponent<loadingImage>().LoadingImage = &img;
  auto& barObject = w.object("barObject", nullptr, false);
  auto& bar = barObject.addComponent<eng::Image>();
  barObject.addComponent<loadingbar>().LoadingImage = &bar;
  // Activated after its image is assigned, because loadingbar empties the image on being shown.
  // The other image is emptied by hand above.
  barObject.setActive(true);
  EXPECT_EQ(bar.fillAmount, 0.0f);
  // 3 s out of 6 fill half of one image, and 3 s out of 10 fill 0.3 of the other.
  w.realSeconds(3);
  EXPECT_NEAR(img.fillAmount, 0.5f, 0.01f);
  EXPECT_NEAR(bar.fillAmount, 0.3f, 0.01f);
  w.world.setTimeScale(0);
  w.realSeconds(3);
  EXPECT_NEAR(img.fillAmount, 0.5f, 0.01f);  // game time
}
