/*
 * Runs banner views against the simulated ads SDK, from size and position values to loading,
 * showing, tapping and removal. Tests act on a view, advance the fixture's quarter-second frames,
 * then compare the simulation's list of visible banners and the log of events, whose entries carry
 * the frame they arrived in. Loads take two frames, and the expected frame numbers depend on that.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"

using namespace mobileads;
using adstest::AdsFixture;

TEST(AdSizes, StandardSizesAndNames) {
  EXPECT_EQ(AdSize::banner(), (AdSize{320, 50, AdSize::Type::Standard}));
  EXPECT_EQ(AdSize::mediumRectangle(), (AdSize{300, 250, AdSize::Type::Standard}));
  EXPECT_EQ(AdSize::smartBanner().toString(), "smart");
  EXPECT_EQ(AdSize::anchoredAdaptive(AdSize::kFullWidth).toString(), "adaptive(full)");
  EXPECT_EQ(static_cast<int>(AdPosition::Center), 6);
  // Positions convert from plain integers; 6 is a valid value and 7 is already refused with an
  // exception.
  EXPECT_EQ(positionFromInt(4), AdPosition::BottomLeft);
  EXPECT_THROW(positionFromInt(7), std::out_of_range);
  EXPECT_EQ(eng::EnumTraits<AdPosition>::info().nameOf(3), "TopRight");
}

TEST_F(AdsFixture, SmartAndAdaptiveSizesAreResolvedAgainstTheScreen) {
  auto smart = std::make_shared<BannerView>(*sdk, "b", AdSize::smartBanner(), AdPosition::Top);
  auto adaptive = std::make_shared<BannerView>(
      *sdk, "b", AdSize::anchoredAdaptive(AdSize::kFullWidth), AdPosition::Top);
  auto medium = std::make_shared<BannerView>(*sdk, "b", AdSize::mediumRectangle(), AdPosition::Top);
  EXPECT_EQ(smart->widthInPixels(), 1280);  // the default 1280x720 screen
  EXPECT_EQ(smart->heightInPixels(), 50);
  EXPECT_EQ(adaptive->widthInPixels(), 1280);
  // The adaptive height is checked as a range, 50 to 90, so its exact formula may change without
  // breaking this test.
  EXPECT_GE(adaptive->heightInPixels(), 50);
  EXPECT_LE(adaptive->heightInPixels(), 90);
  EXPECT_EQ(medium->widthInPixels(), 300);
  EXPECT_EQ(medium->heightInPixels(), 250);
}

TEST_F(AdsFixture, BannersShowHideAndMoveWithoutLosingTheirAd) {
  auto view = std::make_shared<BannerView>(*sdk, "ban/1", AdSize::banner(), AdPosition::Top);
  view->onAdLoaded += recorder("loaded");
  view->onPaidEvent += recorder("paid");
  EXPECT_TRUE(view->isVisible());  // a new view is on screen, empty until loaded
  view->loadAd({});
  view->hide();  // loaded hidden, as the game does
  EXPECT_TRUE(sim().visibleBanners().empty());
  frames(2);
  // The 0.5 s latency is two frames of 0.25 s, hence frame 2. No "paid" yet: a hidden banner has
  // made no impression.
  EXPECT_EQ(log, (std::vector<std::string>{"loaded@2"}));

  view->setPosition(AdPosition::Bottom);
  view->show();
  auto shown = sim().visibleBanners();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].adUnitId, "ban/1");
  EXPECT_EQ(shown[0].position, AdPosition::Bottom);
  EXPECT_TRUE(shown[0].loaded);
  EXPECT_EQ(shown[0].widthPixels, 320);
  // The banner is now loaded and visible, so the impression counts and its event arrives on this
  // tick, frame 3.
  frames(1);
  view->hide();
  view->show();  // the impression was paid once for this ad
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"loaded@2", "paid@3"}));
  EXPECT_TRUE(view->isLoaded());

  view->destroy();
  EXPECT_TRUE(sim().visibleBanners().empty());
  // Showing a destroyed view must not bring it back to the screen.
  view->show();
  EXPECT_TRUE(sim().visibleBanners().empty());
}

TEST_F(AdsFixture, TappingABannerOpensItsPageUntilClosed) {
  auto view = std::make_shared<BannerView>(*sdk, "ban/2", AdSize::banner(), AdPosition::Top);
  view->onAdOpening += recorder("opening");
  view->onAdClosed += recorder("closed");
  EXPECT_FALSE(sim().clickBanner(view));  // nothing loaded yet
  view->loadAd({});
  frames(2);
  EXPECT_TRUE(sim().clickBanner(view));
  EXPECT_EQ(sim().openAd()->format, AdFormat::Banner);
  // Opening and closing are each reported on the tick after they happen: the tap follows frame 2
  // and is logged at 3, the close at 4.
  frames(1);
  sim().close();
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"opening@3", "closed@4"}));
}

TEST_F(AdsFixture, ADroppedBannerLeavesTheScreen) {
  {
    auto view = std::make_shared<BannerView>(*sdk, "ban/3", AdSize::banner(), AdPosition::Top);
    // The view counts as visible although nothing was loaded into it.
    EXPECT_EQ(sim().visibleBanners().size(), 1u);
  }
  // The block held the last shared pointer, so an empty list here shows that dropping a view
  // without calling destroy also takes it off the screen.
  EXPECT_TRUE(sim().visibleBanners().empty());
}
