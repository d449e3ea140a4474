// The windowed player's banner line follows the console's alerts and survives scene loads.
#include "app/alert_banner.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/text.h"

TEST(AlertBanner, ShowsTheLatestAlertAndIsHiddenWithoutOne) {
  eng::World world;
  world.console().setAlertStream(std::tmpfile());
  eng::GameObject& banner = app::installAlertBanner(world);
  EXPECT_TRUE(banner.persistent());
  EXPECT_FALSE(banner.activeSelf());
  world.console().alert("progress will not be saved: the disk is full");
  EXPECT_TRUE(banner.activeSelf());
  auto* text = banner.getComponentInChildren<eng::Text>(true);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "progress will not be saved: the disk is full");
  world.console().alert("progress is being saved again");
  EXPECT_EQ(text->text, "progress is being saved again");

  // An alert from before the banner (the store opens first) is shown at once.
  eng::World later;
  later.console().setAlertStream(std::tmpfile());
  later.console().alert("cannot open the console log");
  eng::GameObject& shown = app::installAlertBanner(later);
  EXPECT_TRUE(shown.activeSelf());
  EXPECT_EQ(shown.getComponentInChildren<eng::Text>(true)->text, "cannot open the console log");
}
