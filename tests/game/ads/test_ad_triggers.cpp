// The game-side triggers over the real ad manager.
#include "admob_fixture.h"
#include "game/ads/Load_ads.h"
#include "game/ads/ShowAds.h"
#include "game/ads/random_Ads.h"

using adstest::AdmobFixture;
using M = AdmobAdsManager;
using V = std::vector<std::string>;

namespace {
// Deactivates the new object before adding the component, so a test can set fields first and the
// component sees them when the object is activated. The object pointer comes back through `obj`
// because the caller later switches that same object on and off, while the return value is the
// component to configure.
template <class T>
T& addInactive(eng::World& w, const std::string& name, eng::GameObject*& obj) {
  obj = &w.createObject(name);
  obj->setActive(false);
  return obj->addComponent<T>();
}
}  // namespace

TEST_F(AdmobFixture, ShowAdsShowsTheBannerThenTheInterstitialInOrderAndHidesBothOnExit) {
  M& m = startManager();
  eng::GameObject* panel = nullptr;
  auto& show = addInactive<ShowAds>(world, "win_panel", panel);
  show.banner = true;
  show.interstitial = true;
  show.banner_pos = mobileads::AdPosition::Bottom;
  markConsole();
  panel->setActive(true);
  // The test never assigns this field, so it must have been filled in by the activation itself,
  // with the manager that startManager() created.
  EXPECT_EQ(show.mediationHandler.get(), &m);
  V got;
  // Lines containing "event Is" are dropped, because the comparison below is exact and ordered and
  // any extra line would fail it.
  for (const auto& l : linesSinceMark())
    if (l.find("event Is") == std::string::npos) got.push_back(l);
  // A small banner show hides its existing views first, and with every tier filled only the high
  // view exists, hence a single Hide line. The "win_panel" line is the name of the object carrying
  // the trigger.
  EXPECT_EQ(got, (V{"show banner", "ZQ >> Admob:smallBanner:Hide",
                    "ZQ >> Admob:smallBanner:ShowCall_H_Ecpm",
                    "ZQ >> Admob:smallBanner:WillDisplay", "show interstitial", "win_panel",
                    "ZQ >> Admob:iad:ShowCall_H_Ecpm", "ZQ >> Admob:iad:WillDisplay"}));
  EXPECT_TRUE(m.SmallBanner_High_ECPM->isVisible());
  EXPECT_EQ(m.SmallBanner_High_ECPM->position(), mobileads::AdPosition::Bottom);
  EXPECT_EQ(openUnit(), "iad-H");

  // This banner is shown directly on the manager, not by the trigger, which has big_banner unset.
  // Its disappearance below proves that the exit hides both kinds, whichever one the trigger
  // itself put up.
  m.ShowMediumBanner(mobileads::AdPosition::Top);
  panel->setActive(false);  // both kinds hidden
  EXPECT_FALSE(m.SmallBanner_High_ECPM->isVisible());
  EXPECT_FALSE(m.MediumBannerHighEcpm->isVisible());
}

TEST_F(AdmobFixture, ShowAdsWithBigBannerShowsTheMediumRectangleAtItsPosition) {
  M& m = startManager();
  eng::GameObject* panel = nullptr;
  auto& show = addInactive<ShowAds>(world, "pause", panel);
  show.banner = true;
  show.big_banner = true;
  show.banner_pos = mobileads::AdPosition::TopRight;
  panel->setActive(true);
  EXPECT_TRUE(m.MediumBannerHighEcpm->isVisible());
  EXPECT_EQ(m.MediumBannerHighEcpm->position(), mobileads::AdPosition::TopRight);
  EXPECT_TRUE(lines("smallBanner:ShowCall").empty());
}

TEST_F(AdmobFixture, ShowAdsWithSmartBannerShowsTheSmartBannerAndHidesItOnExit) {
  M& m = startManager();
  eng::GameObject* panel = nullptr;
  auto& show = addInactive<ShowAds>(world, "modes", panel);
  show.banner = true;
  show.smart_banner = true;
  show.banner_pos = mobileads::AdPosition::Top;
  panel->setActive(true);
  // Stops the test here if the view was not created, since the next lines dereference it.
  ASSERT_TRUE(m.SmallSmartBannerHighEcpm);
  EXPECT_TRUE(m.SmallSmartBannerHighEcpm->isVisible());
  EXPECT_TRUE(lines("smallBanner:ShowCall").empty());
  EXPECT_TRUE(lines("mediumBanner:ShowCall").empty());
  panel->setActive(false);
  EXPECT_FALSE(m.SmallSmartBannerHighEcpm->isVisible());
}

// No manager is added in this test, so activation and deactivation both run with nothing to call.
// The two "show" lines must still appear, and no line with the manager's prefix may.
TEST_F(AdmobFixture, TriggersWithoutABackEndOnlyWriteTheirLines) {
  eng::GameObject* panel = nullptr;
  auto& show = addInactive<ShowAds>(world, "panel", panel);
  show.banner = true;
  show.interstitial = true;
  panel->setActive(true);
  panel->setActive(false);
  EXPECT_EQ(lines("show "), (V{"show banner", "show interstitial"}));
  EXPECT_TRUE(lines("ZQ >> Admob:").empty());
}

TEST_F(AdmobFixture, LoadAdsLoadsOnActivationOnlyWhenAskedAndSkipsAGoneBackEnd) {
  // With this adapter table start-up requests no interstitial, which the empty request list below
  // relies on; the later iad-H request can then be credited to the eager trigger alone.
  sim().setAdapters({{"partner.ExampleClass", {mobileads::AdapterState::Ready, "Ready", 0}}});
  M& m = startManager();
  eng::GameObject* a = nullptr;
  eng::GameObject* b = nullptr;
  addInactive<Load_ads>(world, "quiet", a);
  auto& eager = addInactive<Load_ads>(world, "eager", b);
  eager.ad_load_first = true;
  a->setActive(true);
  EXPECT_TRUE(requestedUnits("iad").empty());
  b->setActive(true);
  EXPECT_EQ(requestedUnits("iad"), V{"iad-H"});
  // Two frames of 0.25 s cover the 0.5 s latency, so the ad requested on activation is ready to
  // show.
  frames(2);
  eager.show_ad();
  EXPECT_EQ(openUnit(), "iad-H");

  // The trigger outlives the manager it worked with. The frame after destroy() lets the removal
  // take effect before both calls, and the unchanged request list shows that neither reached the
  // network.
  world.destroy(m.gameObject());
  frames(1);
  eager.load_ad();  // skipped silently
  eager.show_ad();
  EXPECT_EQ(requestedUnits("iad"), V{"iad-H"});
}

TEST(random_Ads, ActivatesExactlyOneOfItsAlternatives) {
  // Zero covers the empty list, where activation must cope with having nothing to pick; one forces
  // the pick; three leaves a real choice.
  for (int count : {0, 1, 3}) {
    eng::World w;
    auto& holder = w.createObject("holder");
    holder.setActive(false);
    auto& r = holder.addComponent<random_Ads>();
    std::vector<eng::GameObject*> alts;
    for (int i = 0; i < count; ++i) {
      alts.push_back(&w.createObject("alt" + std::to_string(i)));
      r.ads.emplace_back(alts.back());
    }
    // Repeating the cycle checks that an earlier pick does not linger. With three alternatives, if
    // round one picked alt0 and round two picked alt2 without switching alt0 off, the count would
    // be 2.
    for (int round = 0; round < 20; ++round) {
      holder.setActive(true);
      int active = 0;
      for (auto* o : alts) active += o->activeSelf() ? 1 : 0;
      EXPECT_EQ(active, count == 0 ? 0 : 1) << count;
      if (count == 1) {
        EXPECT_TRUE(alts[0]->activeSelf());
      }
      holder.setActive(false);
    }
  }
}
