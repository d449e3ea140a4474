// The four banner kinds, one table row each: what they share runs through the same tests, and
// the rows hold their differences (texts, statuses, sizes, what a hide covers, and so on).
#include <functional>

#include "admob_fixture.h"
#include "game/ads/PreferenceManager.h"

using adstest::AdmobFixture;
using M = AdmobAdsManager;
using B = AdmobAdsManager::Banner;
using Pos = mobileads::AdPosition;
using V = std::vector<std::string>;

namespace {

// The tests read every difference between the kinds from here, so a change in one kind's behaviour
// belongs in its row, not in a branch inside a test. Arrays and text lists are indexed by tier: 0
// high, 1 medium, 2 low.
struct Row {
  const char* name;
  B kind;
  const char* prefix;
  const char* unit;  // ad unit id stem
  // Points at a static member, so it needs no manager instance and can be filled in before one
  // exists. The same holds for `flags`.
  AdLoadingStatus* status;
  // The status once all three tiers have failed: NotLoaded for the medium banner, NoInventory for
  // the other three.
  AdLoadingStatus afterFailure;
  bool* flags[3];
  std::function<void(M&)> load;
  std::function<void(M&, Pos)> show;
  std::function<void(M&)> hide;
  std::function<bool(M&)> ready;
  V loadText;
  V loadedText;
  mobileads::AdSize size;
  Pos createdAt;
  // Whether a reload at the low tier destroys the view it replaces, or merely stops using it.
  bool destroysOldView;
  // True when a hide covers each view that exists; false when it covers just the view of the
  // current tier, as for the smart banner.
  bool hidesAllViews;
  // True when a show first hides the kind's existing views, which happens even if the show is then
  // refused because ads are off.
  bool showHidesFirst;
  const char* lowWithoutView;  // written before the load; nullptr: none
  // The paid event of an impression also writes a "Clicked" line for these kinds, without any
  // click having taken place.
  bool paidIsClick;
  // A further line expected with that first impression, stored whole because it lacks the kind's
  // prefix; nullptr when there is none.
  const char* clickAtOnce;
};

// GoogleTest finds this overload through Row's namespace and uses it in failure messages, which
// then show the kind's name instead of a dump of the struct.
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.name;
}

// The values are matched to Row's fields by position, so a field added or moved there has to be
// added or moved in all four entries.
std::vector<Row> rows() {
  using S = mobileads::AdSize;
  return {
      {"SmallBanner",
       B::Small,
       "ZQ >> Admob:smallBanner:",
       "banner",
       &MediationHandler::smallBannerStatus,
       AdLoadingStatus::NoInventory,
       {&M::SmallBanner_High_Ecpm, &M::SmallBanner_Medium_Ecpm, &M::SmallBanner_LowEcpm},
       [](M& m) { m.LoadSmallBanner(); },
       [](M& m, Pos p) { m.ShowSmallBanner(p); },
       [](M& m) { m.HideSmallBannerEvent(); },
       [](M& m) { return m.IsSmallBannerReady(); },
       {"LoadRequest_H_Ecpm", "LoadRequest_M_Ecpm", "LoadRequest_L_Ecpm"},
       {"Loaded_H_Ecpm", "Loaded_M_Ecpm", "Loaded_L_Ecpm"},
       S::banner(),
       Pos::Top,
       false,
       true,
       true,
       nullptr,
       false,
       nullptr},
      {"SmallAdaptiveBanner",
       B::SmallAdaptive,
       "ZQ >> Admob:smallAdaptiveBanner:",
       "banner",
       &MediationHandler::smallAdaptiveBannerStatus,
       AdLoadingStatus::NoInventory,
       {&M::smallAdaptiveBanner_High_Ecpm, &M::SmallAdaptiveBanner_Medium_Ecpm,
        &M::SmallAdaptiveBanner_Low_Ecpm},
       [](M& m) { m.LoadSmallAdaptiveBanner(); },
       [](M& m, Pos p) { m.ShowSmallAdaptiveBanner(p); },
       [](M& m) { m.HideSmallAdaptiveBannerEvent(); },
       [](M& m) { return m.IsSmallAdaptiveBannerReady(); },
       {"LoadRequest_H_Ecpm", "LoadRequest_M_Ecpm", "LoadRequest_L_Ecpm"},
       {"Loaded_H_Ecpm", "Loaded_M_Ecpm", "Loaded_L_Ecpm"},
       S::anchoredAdaptive(-1),
       Pos::Top,
       true,
       true,
       false,
       "AdNotLoaded_L_Ecpm",
       true,
       nullptr},
      {"SmallSmartBanner",
       B::SmallSmart,
       "ZQ >> Admob:smallSmartBanner:",
       "banner",
       &MediationHandler::smallSmartBannerStatus,
       AdLoadingStatus::NoInventory,
       {&M::SmallSmartBanner_High_Ecpm, &M::SmallSmartBanner_Medium_Ecpm,
        &M::SmallSmartBanner_Low_Ecpm},
       [](M& m) { m.LoadSmallSmartBanner(); },
       [](M& m, Pos p) { m.ShowSmallSmartBanner(p); },
       [](M& m) { m.HideSmallSmartBannerEvent(); },
       [](M& m) { return m.IsSmallSmartBannerReady(); },
       {"LoadRequest", "LoadRequest_M_Ecpm", "LoadRequest_L_Ecpm"},
       {"Loaded", "Loaded_M_Ecpm)", "Loaded_L_Ecpm)"},
       S::smartBanner(),
       Pos::Top,
       true,
       false,
       false,
       "AdNotLoaded",
       true,
       "HandleAdLeftApplication event received"},
      {"MediumBanner",
       B::Medium,
       "ZQ >> Admob:mediumBanner:",
       "mbanner",
       &MediationHandler::mediumBannerStatus,
       AdLoadingStatus::NotLoaded,
       {&M::MediumBanner_High_Ecpm, &M::MediumBanner_Medium_Ecpm, &M::MediumBanner_Low_Ecpm},
       [](M& m) { m.LoadMediumBanner(); },
       [](M& m, Pos p) { m.ShowMediumBanner(p); },
       [](M& m) { m.HideMediumBannerEvent(); },
       [](M& m) { return m.IsMediumBannerReady(); },
       {"LoadRequest_H_Ecpm", "LoadRequest_M_Ecpm", "LoadRequest_L_Ecpm"},
       {"Loaded_H_Ecpm", "Loaded_M_Ecpm", "Loaded_L_Ecpm"},
       S::mediumRectangle(),
       Pos::BottomLeft,
       false,
       true,
       false,
       "AdNotLoaded",
       false,
       nullptr},
  };
}

// Combines the ad world of AdmobFixture with one table row, so each TEST_P below runs once per
// banner kind, each time on a fresh fixture.
class BannerFamily : public AdmobFixture, public ::testing::WithParamInterface<Row> {
 protected:
  const Row& row() const { return GetParam(); }
  // Joins stem and tier into an ad unit id: "banner" and "H" give "banner-H". Passing "*" gives
  // the pattern "banner-*", used to refuse every tier at once.
  std::string unit(const char* tier) const { return std::string(row().unit) + "-" + tier; }
  std::string text(const std::string& after) const { return row().prefix + after; }
  // The manager after start-up, with this kind loaded (the adaptive banner is not loaded at
  // start-up: it is asked for here).
  M& started() {
    // The fill rules a test needs must be set before this call, because start-up already sends
    // requests. A fall through all three tiers takes three loads of 0.5 s, or 6 frames, so the 8
    // frames here suffice even for the adaptive banner, whose load begins only now.
    M& m = startManager();
    if (row().kind == B::SmallAdaptive) row().load(m);
    frames(8);
    return m;
  }
  // Filters by console prefix, not by ad unit, because three of the kinds share the "banner" units
  // and their requests cannot be told apart by id.
  V mine() const { return lines(row().prefix); }
  V mineSinceMark() const { return linesSinceMark(row().prefix); }
};

}  // namespace

TEST_P(BannerFamily, EveryTierFilledLoadsTheHighViewHidden) {
  M& m = started();
  // A filled high tier ends the sequence: one request, one loaded line, and no request for the
  // medium or low unit.
  EXPECT_EQ(mine(), (V{text(row().loadText[0]), text(row().loadedText[0])}));
  EXPECT_EQ(*row().status, AdLoadingStatus::Loaded);
  EXPECT_TRUE(row().ready(m));
  auto view = m.bannerView(row().kind, 0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->adUnitId(), unit("H"));
  EXPECT_EQ(view->adSize(), row().size);
  EXPECT_EQ(view->position(), row().createdAt);
  EXPECT_FALSE(view->isVisible());
  row().load(m);  // loaded: nothing reloads it
  EXPECT_EQ(mine().size(), 2u);
}

TEST_P(BannerFamily, HighFailsMediumLoadsAndShowsAtThePositionGiven) {
  // Set before started(), so the high request made during loading already fails and the kind moves
  // on to medium.
  sim().setFill(unit("H"), false);
  M& m = started();
  EXPECT_EQ(mine(),
            (V{text(row().loadText[0]), text("NoInventory_H_Ecpm :: Code: 3, Message: No fill."),
               text(row().loadText[1]), text(row().loadedText[1])}));
  EXPECT_EQ(M::bannerTier(row().kind), 1);
  EXPECT_TRUE(row().ready(m));
  auto high = m.bannerView(row().kind, 0);
  auto medium = m.bannerView(row().kind, 1);
  ASSERT_TRUE(high && medium);
  EXPECT_EQ(medium->adUnitId(), unit("M"));

  markConsole();
  high->show();  // something left the high view on screen
  row().show(m, Pos::Bottom);
  V expected;
  // One Hide line per existing view. High and medium have both been created by now and low has
  // not, so there are two.
  if (row().showHidesFirst) expected = {text("Hide"), text("Hide")};
  expected.push_back(text("ShowCall_M_Ecpm"));
  expected.push_back(text("WillDisplay_M_Ecpm"));
  EXPECT_EQ(mineSinceMark(), expected);
  EXPECT_TRUE(medium->isVisible());
  EXPECT_EQ(medium->position(), Pos::Bottom);
  // The stray high view tells the kinds apart: it vanishes only if the show hides older views
  // first.
  EXPECT_EQ(high->isVisible(), !row().showHidesFirst);

  markConsole();
  row().hide(m);
  const V hides = row().hidesAllViews ? V{text("Hide"), text("Hide")} : V{text("Hide")};
  EXPECT_EQ(mineSinceMark(), hides);
  EXPECT_FALSE(medium->isVisible());
  // The high view survives the hide only if neither step covers it. For the smart banner both
  // flags are false, so it stays visible; for the adaptive banner the show leaves it up, but the
  // hide then removes it.
  EXPECT_EQ(high->isVisible(), !row().showHidesFirst && !row().hidesAllViews);
}

TEST_P(BannerFamily, AllThreeFailStaysLowAndAReloadReplacesTheLowView) {
  sim().setFill(unit("*"), false);
  M& m = started();
  EXPECT_EQ(*row().status, row().afterFailure);
  EXPECT_EQ(M::bannerTier(row().kind), 2);
  EXPECT_FALSE(row().ready(m));
  auto low = m.bannerView(row().kind, 2);
  // The failed load still leaves a view object behind, and the show below depends on that: it
  // finds a view and so requests nothing.
  ASSERT_NE(low, nullptr);
  // Extra time in which a retry would show up. The total must stay at six lines, so failure at the
  // low tier is final until someone asks again.
  frames(8);
  EXPECT_EQ(mine().size(), 6u);  // three requests, three failures, nothing more

  markConsole();
  row().show(m, Pos::Top);  // the low view exists: shown, no load
  EXPECT_EQ(linesSinceMark(text("LoadRequest")).size(), 0u);
  row().load(m);
  // The reload asks for the low unit alone and does not start over at the high tier.
  EXPECT_EQ(linesSinceMark(text("LoadRequest")), V{text(row().loadText[2])});
  // `low` still refers to the earlier view, so the test can see both that a new one took its place
  // and whether the old one was destroyed.
  EXPECT_NE(m.bannerView(row().kind, 2), low);
  EXPECT_EQ(low->isDestroyed(), row().destroysOldView);
}

TEST_P(BannerFamily, AShowAtTheLowTierWithoutALowViewLoadsIt) {
  M& m = started();
  // Sets the tier flags by hand to false, false, true, which selects the low tier although only
  // the high view was ever created. The status and the loaded flag are changed with them, so the
  // kind no longer counts as loaded.
  for (int k = 0; k < 3; ++k) *row().flags[k] = k == 2;  // moved to low, its load never ran
  *row().status = AdLoadingStatus::NoInventory;
  // Two of these loaded flags are static and two belong to the manager instance, so Row's plain
  // pointers to static members could not cover all four.
  if (row().kind == B::Small) M::isSmallBannerLoaded = false;
  if (row().kind == B::Medium) M::isMediumBannerLoaded = false;
  if (row().kind == B::SmallAdaptive) m.isSmallAdaptiveBannerLoaded = false;
  if (row().kind == B::SmallSmart) m.isSmallSmartBannerLoaded = false;
  markConsole();
  row().show(m, Pos::Bottom);
  V expected;
  if (row().showHidesFirst) expected.push_back(text("Hide"));  // the high view
  expected.push_back(text("ShowCall_L_Ecpm"));
  if (row().lowWithoutView) expected.push_back(text(row().lowWithoutView));
  expected.push_back(text("LoadRequest_L_Ecpm"));
  // No frame runs between the show and this check, so the load request must be issued within the
  // show call itself.
  EXPECT_EQ(mineSinceMark(), expected);
  // The filter matches substrings, so "banner-L" would also catch "mbanner-L" and the requests of
  // other kinds. The single entry therefore shows that nothing else fell to its low tier either.
  EXPECT_EQ(requestedUnits(unit("L")), V{unit("L")});
}

TEST_P(BannerFamily, WithTheAdsSwitchOffAShowMakesNothingVisibleAndHidesStillHide) {
  M& m = started();
  row().show(m, Pos::Top);
  auto high = m.bannerView(row().kind, 0);
  ASSERT_TRUE(high->isVisible());
  // The value 1 turns ads off. The banner is already on screen, so what follows tests the gate on
  // a new show and not on loading.
  PreferenceManager::SetAdsStatus(1);
  markConsole();
  row().show(m, Pos::Bottom);
  // Only the small banner hides its views first, before its gate.
  EXPECT_EQ(mineSinceMark(), row().showHidesFirst ? V{text("Hide")} : V{});
  EXPECT_EQ(high->isVisible(), !row().showHidesFirst);
  // The refused show asked for Bottom. Still being at Top proves that the gate stops it before the
  // view is moved.
  EXPECT_EQ(high->position(), Pos::Top);
  row().hide(m);
  EXPECT_FALSE(high->isVisible());
}

TEST_P(BannerFamily, TheFirstImpressionCountsAsAClickForTheAdaptiveAndSmartBanners) {
  M& m = started();
  markConsole();
  row().show(m, Pos::Top);
  frames(1);  // the paid event of the first impression
  // Searches all lines since the mark, not just this kind's, so a click line written by another
  // banner would fail the comparison too.
  V clicks = linesSinceMark("Clicked");
  V atOnce = linesSinceMark("HandleAdLeftApplication");
  EXPECT_EQ(clicks, row().paidIsClick ? V{text("Clicked")} : V{});
  EXPECT_EQ(atOnce, row().clickAtOnce ? V{row().clickAtOnce} : V{});
}

// Uses the row's name as the test suffix. GoogleTest requires these names to be unique and made of
// letters, digits or underscores, which applies to any row added to the table.
INSTANTIATE_TEST_SUITE_P(Members, BannerFamily, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdmobFixture, TheSmallSmartBannerWritesItsHighTierClosedLineAtOnce) {
  M& m = startManager();
  m.ShowSmallSmartBanner(Pos::Top);
  auto view = m.SmallSmartBannerHighEcpm;
  ASSERT_TRUE(view && view->isVisible());
  frames(1);
  // The click opens something over the banner, which is why close() has an ad to close below. The
  // Displayed line follows once a frame has run.
  ASSERT_TRUE(sim().clickBanner(view));
  frames(1);
  EXPECT_EQ(lines("ZQ >> Admob:smallSmartBanner:Displayed"),
            V{"ZQ >> Admob:smallSmartBanner:Displayed"});
  ASSERT_TRUE(sim().close());
  // Marking after close() still catches the closed lines, because they are written during the next
  // frame and not inside the call. Both expected lines contain "Close", one without the kind's
  // prefix.
  markConsole();
  frames(1);
  EXPECT_EQ(linesSinceMark("Close"),
            (V{"HandleAdClosed event received", "ZQ >> Admob:smallSmartBanner:Closed"}));
}
