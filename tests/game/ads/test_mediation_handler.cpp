/*
 * Checks what ad back ends share, without using an ad network: the static statuses, the enums, the
 * MediationHandler contract and the AdmobId record. A back end that only logs its calls stands
 * behind the contract, so the forwarding test can compare one ordered list. The statuses outlive a
 * single test, so their test resets them through the type registry before reading and again after
 * changing them. The record is filled through its field traits, by member name.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/ads/AdmobId.h"
#include "game/ads/AdsConstants.h"
#include "game/ads/Constantss.h"
#include "game/ads/MediationHandler.h"

namespace {

// A back end that records the contract calls it gets.
class RecordingBackEnd : public MediationHandler {
 public:
  // One log for every operation, so a test checks the order across different calls as well as the
  // calls themselves.
  std::vector<std::string> calls;
  bool IsRewardedAdReady() override { return note("IsRewardedAdReady"); }
  bool IsRewardedInterstitialAdReady() override { return note("IsRewardedInterstitialAdReady"); }
  bool IsMediumBannerReady() override { return note("IsMediumBannerReady"); }
  bool IsSmallBannerReady() override { return note("IsSmallBannerReady"); }
  bool IsSmallAdaptiveBannerReady() override { return note("IsSmallAdaptiveBannerReady"); }
  bool IsSmallSmartBannerReady() override { return note("IsSmallSmartBannerReady"); }
  bool IsVideoAdReady() override { return note("IsVideoAdReady"); }
  bool IsInterstitialAdReady() override { return note("IsInterstitialAdReady"); }
  void LoadSmallBanner() override { note("LoadSmallBanner"); }
  void LoadMediumBanner() override { note("LoadMediumBanner"); }
  void LoadSmallAdaptiveBanner() override { note("LoadSmallAdaptiveBanner"); }
  void LoadInterstitial() override { note("LoadInterstitial"); }
  void LoadVideo() override { note("LoadVideo"); }
  void LoadRewardedVideo() override { note("LoadRewardedVideo"); }
  void LoadRewardedInterstitial() override { note("LoadRewardedInterstitial"); }
  void ShowInterstitial() override { note("ShowInterstitial"); }
  void ShowVideo() override { note("ShowVideo"); }
  // The position goes into the log entry, so a forwarder that passed on the wrong one would fail
  // the comparison.
  void ShowSmallBanner(mobileads::AdPosition p) override { note("ShowSmallBanner " + name(p)); }
  void ShowSmallAdaptiveBanner(mobileads::AdPosition p) override {
    note("ShowSmallAdaptiveBanner " + name(p));
  }
  void ShowSmallSmartBanner(mobileads::AdPosition p) override {
    note("ShowSmallSmartBanner " + name(p));
  }
  void ShowMediumBanner(mobileads::AdPosition p) override { note("ShowMediumBanner " + name(p)); }
  void HideSmallBannerEvent() override { note("HideSmallBannerEvent"); }
  void HideSmallAdaptiveBannerEvent() override { note("HideSmallAdaptiveBannerEvent"); }
  void HideSmallSmartBannerEvent() override { note("HideSmallSmartBannerEvent"); }
  void HideMediumBannerEvent() override { note("HideMediumBannerEvent"); }
  // Grants the reward at once, so a test can see that the delegate came through the contract
  // intact. An empty delegate is skipped.
  void ShowRewardedVideo(RewardUserDelegate d) override {
    note("ShowRewardedVideo");
    if (d) d();
  }
  void ShowRewardedInterstitialAd(RewardUserDelegate d) override {
    note("ShowRewardedInterstitialAd");
    if (d) d();
  }

 private:
  // Returns false so that the readiness overrides can log and answer in one statement. As a result
  // this back end never reports an ad as ready.
  bool note(std::string c) {
    calls.push_back(std::move(c));
    return false;
  }
  static std::string name(mobileads::AdPosition p) { return mobileads::positionName(p); }
};

}  // namespace

// Declares the contract as the base type, so the world finds this component when asked for a
// MediationHandler.
ENG_COMPONENT(RecordingBackEnd) {
  t.base<MediationHandler>();
}

TEST(MediationHandler, SharedStatusesStartUnloadedWithoutAdsAndResetAsAFreshProcess) {
  const auto& reg = eng::TypeRegistry::global();
  // Other tests in the same process may have changed these statics, so the initial values can be
  // checked only after a reset.
  reg.resetStatics();
  for (const char* f :
       {"iAdStatus", "smallBannerStatus", "smallAdaptiveBannerStatus", "smallSmartBannerStatus",
        "mediumBannerStatus", "vAdStatus", "rAdStatus", "riAdStatus"}) {
    const auto* info = reg.staticField("MediationHandler", f);
    // Stops the test here if a field is not registered under this name, before the pointer is
    // used.
    ASSERT_NE(info, nullptr) << f;
    EXPECT_EQ(info->get().text, "NotLoaded") << f;
  }
  EXPECT_EQ(reg.staticField("MediationHandler", "adsStatus")->get().text, "NOAds");

  MediationHandler::iAdStatus = AdLoadingStatus::Loading;
  MediationHandler::adsStatus = AdType::Ads;
  Constantss::adsRemoteConfigStatus = "0";
  Constantss::isAdPlaying = true;
  AdsConstants::secondrAdCounter = 4;
  // Written as text through the registry and read back as the C++ static, which shows that both
  // reach the same variable.
  reg.staticField("MediationHandler", "rAdStatus")->set(eng::FieldValue::ofText("NoInventory"));
  EXPECT_EQ(MediationHandler::rAdStatus, AdLoadingStatus::NoInventory);
  reg.resetStatics();
  EXPECT_EQ(MediationHandler::iAdStatus, AdLoadingStatus::NotLoaded);
  EXPECT_EQ(MediationHandler::rAdStatus, AdLoadingStatus::NotLoaded);
  EXPECT_EQ(MediationHandler::adsStatus, AdType::NOAds);
  EXPECT_EQ(Constantss::adsRemoteConfigStatus, "1");
  EXPECT_FALSE(Constantss::isAdPlaying);
  EXPECT_FALSE(Constantss::isGamePaused);
  // A reset restores the declared initial values and does not simply zero everything: this flag
  // returns to true and the remote switch to "1".
  EXPECT_TRUE(Constantss::showInterstitial);
  EXPECT_EQ(AdsConstants::secondrAdCounter, 0);
  EXPECT_EQ(reg.staticField("Constantss", "adsRemoteConfigStatus")->get().text, "1");
  EXPECT_EQ(reg.staticField("AdsConstants", "firstiAdCounter")->get().i, 0);
}

// Pins numbers and names together, so inserting or reordering enumerators shows up here.
TEST(MediationHandler, TheEnumsHaveTheirValues) {
  EXPECT_EQ(static_cast<int>(AdLoadingStatus::NoInventory), 3);
  EXPECT_EQ(static_cast<int>(AdType::Ads), 1);
  EXPECT_EQ(eng::EnumTraits<AdLoadingStatus>::info().nameOf(1), "Loading");
  EXPECT_EQ(eng::EnumTraits<AdType>::info().nameOf(0), "NOAds");
}

TEST(MediationHandler, ForwardingOperationsCallTheContract) {
  eng::World world;
  auto& backEnd = world.createObject("ads").addComponent<RecordingBackEnd>();
  // Found by the contract's type, as the game-side triggers look it up.
  ASSERT_EQ(world.findFirstOfType<MediationHandler>(), &backEnd);

  MediationHandler& contract = backEnd;
  // The contract's own short operations forward to the virtual ones that a back end overrides:
  // ShowSbanner arrives as ShowSmallBanner and hideSmallBanner as HideSmallBannerEvent.
  contract.ShowSbanner(mobileads::AdPosition::Bottom);
  contract.ShowMbanner(mobileads::AdPosition::Center);
  contract.hideSmallBanner();
  contract.HideSmallAdaptiveBanner();
  contract.hideMediumBanner();
  // Bound by name, with the position as a scene stores it.
  world.callOperation(backEnd, "ShowSbanner", eng::FieldValue::ofInt(4));
  world.callOperation(backEnd, "ShowInterstitial");
  EXPECT_EQ(backEnd.calls,
            (std::vector<std::string>{"ShowSmallBanner Bottom", "ShowMediumBanner Center",
                                      "HideSmallBannerEvent", "HideSmallAdaptiveBannerEvent",
                                      "HideMediumBannerEvent", "ShowSmallBanner BottomLeft",
                                      "ShowInterstitial"}));
  // A position no scene may store aborts that one call.
  world.callOperation(backEnd, "ShowMbanner", eng::FieldValue::ofInt(9));
  // Five direct calls and two made by name give seven. The rejected position adds nothing, because
  // the call is dropped before it reaches the back end, and the reason goes to the console.
  EXPECT_EQ(backEnd.calls.size(), 7u);
  EXPECT_NE(world.console().lines().back().find("9 is not a banner position"), std::string::npos);

  int rewards = 0;
  contract.ShowRewardedVideo([&] { ++rewards; });
  EXPECT_EQ(rewards, 1);
}

TEST(AdmobId, SeventeenFieldsAuthoredByName) {
  const auto& members = eng::FieldTraits<AdmobId>::members();
  // The count and the sampled indexes fix the order of the members as well as their names. The
  // uneven spelling, such as the double underscore or "High", is part of each name, and tidying it
  // would break data authored under it.
  ASSERT_EQ(members.size(), 17u);
  EXPECT_EQ(members[0].name, "ADMOB_APP_ID");
  EXPECT_EQ(members[7].name, "ADMOB_BANNER_AD_ID_HIGH__ECPM");
  EXPECT_EQ(members[13].name, "ADMOB_REWARDED_AD_ID_High_ECPM");
  EXPECT_EQ(members[16].name, "ADMOB_REWARDED_INTERSTITIAL_AD_ID");

  AdmobId id;
  eng::FieldValue v;
  v.kind = eng::FieldValue::Kind::Struct;
  // Names two of the seventeen members, since a partial record is accepted.
  v.members = {{"ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM", eng::FieldValue::ofText("inter/m")},
               {"ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM", eng::FieldValue::ofText("mb/l")}};
  eng::FieldTraits<AdmobId>::set(id, v);
  EXPECT_EQ(id.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM, "inter/m");
  EXPECT_EQ(id.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM, "mb/l");
  EXPECT_EQ(id.ADMOB_APP_ID, "");
  // This name has the S that the real field, spelt INTERTITIAL, lacks. An unknown member throws
  // instead of being ignored, so a wrong name cannot silently leave a unit unset.
  v.members = {{"ADMOB_INTERSTITIAL_AD_ID_HIGH_ECPM", eng::FieldValue::ofText("x")}};  // misspelt
  EXPECT_THROW(eng::FieldTraits<AdmobId>::set(id, v), eng::FieldTypeError);
}
