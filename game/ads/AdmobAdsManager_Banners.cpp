// The banner family: the small, small adaptive, small smart and medium banners. Each kind has one
// view per tier and the interstitial's kind of waterfall (the next tier at once on failure, but it
// stays at the tier that last loaded). A view is loaded hidden and shown later at a position the
// caller picks; hiding keeps it. One implementation serves all four: their differences (texts,
// codes, sizes, statuses, what a hide covers) are the rows of kMembers.
#include <exception>

#include "engine/core/world.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/AdmobAdsManagerTiers.h"
#include "game/ads/PreferenceManager.h"
#include "game/analytics/AdmobGA_Helper.h"
#include "game/analytics/Logging.h"

using E = AdmobGAEvents;
using M = AdmobAdsManager;

// The initializers in kMembers are positional, so a field added, removed or moved here must change
// in all four rows too. Arrays of three are indexed by tier: 0 high, 1 medium, 2 low.
struct AdmobAdsManager::BannerMember {
  enum class Hide { AllViews, CurrentView };
  const char* prefix;
  // Addresses of the class-level tier flags, so changing the tier through a row changes the public
  // flags themselves. They are read and written through admob_tiers, which keeps one flag set.
  bool* flags[3];
  // A load at the high tier subscribes here and a failure of the high tier raises it; `third` does
  // the same between medium and low.
  TierList* second;
  TierList* third;
  // The kind's public load without arguments. Together with the manager it forms the subscription
  // for the next-tier lists, and showBanner calls it when the low tier has no view.
  void (AdmobAdsManager::*load)();
  AdLoadingStatus* status;
  mobileads::AdSize size;
  mobileads::AdPosition createdAt;
  bool mediumUnits;          // the medium rectangle units, else the shared banner units
  bool destroyBeforeCreate;  // a load destroys the tier's old view before making a new one
  // What bannerFailed writes to the status at every tier: NotLoaded for the medium banner,
  // NoInventory for the other three.
  AdLoadingStatus failedStatus;
  // Set for the small banner alone: showBanner then hides the kind's views before any of its own
  // checks.
  bool showHidesFirst;
  bool paidIsClick;  // the view's paid event counts as a click
  Hide hide;
  // Texts after the prefix, per tier; nullptr: no line.
  const char* loadRequest[3];
  const char* loaded[3];
  const char* displayed[3];
  const char* closed[3];
  const char* showCall[3];
  const char* willDisplay[3];
  // Null for the small banner, which then starts the load without a log line.
  const char* notLoadedLow;  // the show at the low tier without a view, before it loads
  const char* errorLine;
  E loadCode[3];
  E loadedCode[3];
  E noInventoryCode[3];
  E displayedCode[3];
  E closedCode[3];
  E showCode[3];
  E clickCode;
  // The high tier's closed and paid handlers write these at once, on the SDK's thread.
  const char* closedAtOnce;
  const char* paidAtOnce;
};

namespace {

using Member = AdmobAdsManager::BannerMember;
using Pos = mobileads::AdPosition;
using Size = mobileads::AdSize;

// Rows must stay in the order of the Banner enum, because member() uses the enum value as the
// index: SmallSmart is 2, so its row is the third.
const Member kMembers[4] = {
    // Small banner.
    {"ZQ >> Admob:smallBanner:",
     {&M::SmallBanner_High_Ecpm, &M::SmallBanner_Medium_Ecpm, &M::SmallBanner_LowEcpm},
     &M::SmallBannerMediumECPM,
     &M::SmallBannerLowEcpm,
     &M::LoadSmallBanner,
     &MediationHandler::smallBannerStatus,
     Size::banner(),
     Pos::Top,
     false,
     false,
     AdLoadingStatus::NoInventory,
     true,
     false,
     Member::Hide::AllViews,
     {"LoadRequest_H_Ecpm", "LoadRequest_M_Ecpm", "LoadRequest_L_Ecpm"},
     {"Loaded_H_Ecpm", "Loaded_M_Ecpm", "Loaded_L_Ecpm"},
     {"Displayed_H_Ecpm", "Displayed_M_Ecpm", "Displayed_L_Ecpm"},
     {"Closed_H_Ecpm", "Closed_M_Ecpm", "Closed_L_Ecpm"},
     {"ShowCall_H_Ecpm", "ShowCall_M_Ecpm", "ShowCall_L_Ecpm"},
     {"WillDisplay", "WillDisplay_M_Ecpm", "WillDisplay_L_Ecpm"},
     nullptr,
     "Small Banner Error: ",
     {E::LoadSmallBanner_H_Ecpm, E::LoadSmallBanner_M_Ecpm, E::LoadSmallBanner_L_Ecpm},
     {E::SmallBannerLoaded_H_Ecpm, E::SmallBannerLoaded_M_Ecpm, E::SmallBannerLoaded_L_Ecpm},
     {E::SmallBannerNoInventory_H_Ecpm, E::SmallBannerNoInventory_M_Ecpm,
      E::SmallBannerNoInventory_L_Ecpm},
     {E::SmallBannerDisplayed_H_Ecpm, E::SmallBannerDisplayed_M_Ecpm,
      E::SmallBannerDisplayed_L_Ecpm},
     {E::SmallBannerClosed_H_Ecpm, E::SmallBannerClosed_M_Ecpm, E::SmallBannerClosed_L_Ecpm},
     {E::ShowSmallBanner_H_Ecpm, E::ShowSmallBanner_M_Ecpm, E::ShowSmallBanner_L_Ecpm},
     E::SmallBannerClicked,
     nullptr,
     nullptr},
    // Small adaptive banner.
    {"ZQ >> Admob:smallAdaptiveBanner:",
     {&M::smallAdaptiveBanner_High_Ecpm, &M::SmallAdaptiveBanner_Medium_Ecpm,
      &M::SmallAdaptiveBanner_Low_Ecpm},
     &M::SmallAdaptivebannerMediumEcpm,
     &M::SmallAdaptivebannerLowEcpm,
     &M::LoadSmallAdaptiveBanner,
     &MediationHandler::smallAdaptiveBannerStatus,
     Size::anchoredAdaptive(Size::kFullWidth),
     Pos::Top,
     false,
     true,
     AdLoadingStatus::NoInventory,
     false,
     true,
     Member::Hide::AllViews,
     {"LoadRequest_H_Ecpm", "LoadRequest_M_Ecpm", "LoadRequest_L_Ecpm"},
     {"Loaded_H_Ecpm", "Loaded_M_Ecpm", "Loaded_L_Ecpm"},
     {"Displayed_H_Ecpm", nullptr, "Displayed_L_Ecpm"},
     {"Closed", "Closed", "Closed"},
     {"ShowCall_H_Ecpm", "ShowCall_M_Ecpm", "ShowCall_L_Ecpm"},
     {"WillDisplay_H_Ecpm", "WillDisplay_M_Ecpm", "WillDisplay_L_Ecpm"},
     "AdNotLoaded_L_Ecpm",
     "Small Adaptive Banner Error: ",
     {E::LoadSmallAdaptiveBanner_H_Ecpm, E::LoadSmallAdaptiveBanner_M_Ecpm,
      E::LoadSmallAdaptiveBanner_L_Ecpm},
     {E::SmallAdaptiveBannerLoaded_H_Ecpm, E::SmallAdaptiveBannerLoaded_M_Ecpm,
      E::SmallAdaptiveBannerLoaded_L_Ecpm},
     {E::SmallAdaptiveBannerNoInventory_H_Ecpm, E::SmallAdaptiveBannerNoInventory_M_Ecpm,
      E::SmallAdaptiveBannerNoInventory_L_Ecpm},
     {E::SmallAdaptiveBannerDisplayed_H_Ecpm, E::SmallAdaptiveBannerDisplayed_M_Ecpm,
      E::SmallAdaptiveBannerDisplayed_L_Ecpm},
     {E::SmallAdaptiveBannerClosed_H_Ecpm, E::SmallAdaptiveBannerClosed_M_Ecpm,
      E::SmallAdaptiveBannerClosed_L_Ecpm},
     {E::ShowSmallAdaptiveBanner_H_Ecpm, E::ShowSmallAdaptiveBanner_M_Ecpm,
      E::ShowSmallAdaptiveBanner_L_Ecpm},
     E::SmallAdaptiveBannerClicked,
     nullptr,
     nullptr},
    // Small smart banner.
    {"ZQ >> Admob:smallSmartBanner:",
     {&M::SmallSmartBanner_High_Ecpm, &M::SmallSmartBanner_Medium_Ecpm,
      &M::SmallSmartBanner_Low_Ecpm},
     &M::SmallsmartBannermediumEcpm,
     &M::SmallsmartBannerLowEcpm,
     &M::LoadSmallSmartBanner,
     &MediationHandler::smallSmartBannerStatus,
     Size::smartBanner(),
     Pos::Top,
     false,
     true,
     AdLoadingStatus::NoInventory,
     false,
     true,
     Member::Hide::CurrentView,
     {"LoadRequest", "LoadRequest_M_Ecpm", "LoadRequest_L_Ecpm"},
     {"Loaded", "Loaded_M_Ecpm)", "Loaded_L_Ecpm)"},
     {"Displayed", "Displayed_M_Ecpm", "Displayed_L_Ecpm"},
     {"Closed", "Closed", "Closed"},
     {"ShowCall_H_Ecpm", "ShowCall_M_Ecpm", "ShowCall_L_Ecpm"},
     {"WillDisplay_H_Ecpm", "WillDisplay_M_Ecpm", "WillDisplay_L_Ecpm"},
     "AdNotLoaded",
     "Small Smart Banner Error: ",
     {E::LoadSmallSmartBanner_H_Ecpm, E::LoadSmallSmartBanner_M_Ecpm,
      E::LoadSmallSmartBanner_L_Ecpm},
     {E::SmallSmartBannerLoaded_H_Ecpm, E::SmallSmartBannerLoaded_M_Ecpm,
      E::SmallSmartBannerLoaded_L_Ecpm},
     {E::SmallSmartBannerNoInventory_H_Ecpm, E::SmallSmartBannerNoInventory_M_Ecpm,
      E::SmallSmartBannerNoInventory_L_Ecpm},
     {E::SmallSmartBannerDisplayed_H_Ecpm, E::SmallSmartBannerDisplayed_M_Ecpm,
      E::SmallSmartBannerDisplayed_L_Ecpm},
     {E::SmallSmartBannerClosed_H_Ecpm, E::SmallSmartBannerClosed_M_Ecpm,
      E::SmallSmartBannerClosed_L_Ecpm},
     {E::ShowSmallSmartBanner_H_Ecpm, E::ShowSmallSmartBanner_M_Ecpm,
      E::ShowSmallSmartBanner_L_Ecpm},
     E::SmallSmartBannerClicked,
     "HandleAdClosed event received",
     "HandleAdLeftApplication event received"},
    // Medium (rectangle) banner.
    {"ZQ >> Admob:mediumBanner:",
     {&M::MediumBanner_High_Ecpm, &M::MediumBanner_Medium_Ecpm, &M::MediumBanner_Low_Ecpm},
     &M::MediumbannerMediumEcpm,
     &M::MediumbannerLowEcpm,
     &M::LoadMediumBanner,
     &MediationHandler::mediumBannerStatus,
     Size::mediumRectangle(),
     Pos::BottomLeft,
     true,
     false,
     AdLoadingStatus::NotLoaded,
     false,
     false,
     Member::Hide::AllViews,
     {"LoadRequest_H_Ecpm", "LoadRequest_M_Ecpm", "LoadRequest_L_Ecpm"},
     {"Loaded_H_Ecpm", "Loaded_M_Ecpm", "Loaded_L_Ecpm"},
     {"Displayed_H_Ecpm", "Displayed_M_Ecpm", "Displayed_L_Ecpm"},
     {"Closed", "Closed", "Closed"},
     {"ShowCall_H_Ecpm", "ShowCall_M_Ecpm", "ShowCall_L_Ecpm"},
     {"WillDisplay_H_Ecpm", "WillDisplay_M_Ecpm", "WillDisplay_L_Ecpm"},
     "AdNotLoaded",
     "Medium Banner Error: ",
     {E::LoadMediumBanner_H_Ecpm, E::LoadMediumBanner_M_Ecpm, E::LoadMediumBanner_L_Ecpm},
     {E::MediumBannerLoaded_H_Ecpm, E::MediumBannerLoaded_M_Ecpm, E::MediumBannerLoaded_L_Ecpm},
     {E::MediumBannerNoInventory_H_Ecpm, E::MediumBannerNoInventory_M_Ecpm,
      E::MediumBannerNoInventory_L_Ecpm},
     {E::MediumBannerDisplayed_H_Ecpm, E::MediumBannerDisplayed_M_Ecpm,
      E::MediumBannerDisplayed_L_Ecpm},
     {E::MediumBannerClosed_H_Ecpm, E::MediumBannerClosed_M_Ecpm, E::MediumBannerClosed_L_Ecpm},
     {E::ShowMediumBanner_H_Ecpm, E::ShowMediumBanner_M_Ecpm, E::ShowMediumBanner_L_Ecpm},
     E::MediumBannerClicked,
     nullptr,
     nullptr},
};

// Accepts a null text and writes nothing, so a row can leave out a line, as the adaptive banner
// does for its medium tier's display.
void say(const Member& m, const char* text) {
  if (text) Logging::Log(std::string(m.prefix) + text);
}

}  // namespace

// The enum value is the index and is not range-checked. The row is a constant with static
// lifetime, so references to it stay valid.
const AdmobAdsManager::BannerMember& AdmobAdsManager::member(Banner b) {
  return kMembers[static_cast<int>(b)];
}

// Returns the member itself, not a copy, so loadBanner can store a new view through it. Any tier
// other than 0 or 1 selects the low slot, which is why the load, show and hide code returns on
// tier -1 before calling this.
std::shared_ptr<mobileads::BannerView>& AdmobAdsManager::viewSlot(Banner b, int tier) {
  switch (b) {
    case Banner::Small:
      return tier == 0   ? SmallBanner_High_ECPM
             : tier == 1 ? SmallBanner_Medium_ECPM
                         : SmallBanner_Low_ECPM;
    case Banner::SmallAdaptive:
      return tier == 0   ? SmallAdaptiveBannerhighEcpm
             : tier == 1 ? SmallAdaptiveBannerMediumEcpm
                         : SmallAdaptiveBannerLowEcpm;
    case Banner::SmallSmart:
      return tier == 0   ? SmallSmartBannerHighEcpm
             : tier == 1 ? SmallSmartBannermediumEcpm
                         : SmallSmartBannerLowEcpm;
    // Medium leaves the switch and is served by the return below it, so the function returns a
    // slot on every path.
    case Banner::Medium:
      break;
  }
  return tier == 0   ? MediumBannerHighEcpm
         : tier == 1 ? MediumBannerMediumEcpm
                     : MediumBannerLowEcpm;
}

// The cast only lets the const accessor reuse viewSlot; nothing is modified. The caller gets a
// shared pointer of its own, which keeps the view object alive even if a later load replaces the
// slot.
std::shared_ptr<mobileads::BannerView> AdmobAdsManager::bannerView(Banner b, int tier) const {
  return const_cast<AdmobAdsManager*>(this)->viewSlot(b, tier);
}

// The small and medium flags are class-level while the adaptive and smart ones belong to the
// manager object; the reference hides that difference from the shared code.
bool& AdmobAdsManager::loadedFlag(Banner b) {
  switch (b) {
    case Banner::Small:
      return isSmallBannerLoaded;
    case Banner::SmallAdaptive:
      return isSmallAdaptiveBannerLoaded;
    case Banner::SmallSmart:
      return isSmallSmartBannerLoaded;
    case Banner::Medium:
      break;
  }
  return isMediumBannerLoaded;
}

// Derives the tier from the flags on each call. With high false, medium true and low false the
// result is 1.
int AdmobAdsManager::bannerTier(Banner b) {
  const Member& m = member(b);
  return admob_tiers::current({m.flags[0], m.flags[1], m.flags[2]});
}

// Requests one tier, the current one. A failure reaches bannerFailed, which moves the flags and
// raises the next-tier list; the subscription made here then calls this function again, and it
// reads the new tier.
void AdmobAdsManager::loadBanner(Banner b) {
  const Member& m = member(b);
  // A kind already marked as loaded is not requested again until its flag is cleared, as
  // bannerFailed does.
  if (!PreferenceManager::GetAdsStatus() || loadedFlag(b) ||
      *m.status == AdLoadingStatus::Loading || adsStatus == AdType::NOAds || !networkReachable())
    return;
  const int k = bannerTier(b);
  auto* ads = sdk();
  if (k < 0 || !ads) return;
  say(m, m.loadRequest[k]);
  AdmobGA_Helper::GA_Log(m.loadCode[k]);
  // Subscribing comes before the request so that a failure finds the follow-up load in the list.
  // The low tier has no successor and subscribes nowhere.
  if (k == 0) m.second->subscribe({this, m.load});
  if (k == 1) m.third->subscribe({this, m.load});
  auto& view = viewSlot(b, k);
  // This has to precede the assignment to `view` below, which gives up the manager's reference to
  // the old view.
  if (m.destroyBeforeCreate && view) view->destroy();
  // The three small kinds share one set of units and the medium banner has its own. For example,
  // SmallSmart at tier 1 asks for ADMOB_BANNER_AD_ID_MEDIUM__ECPM.
  const std::string& unit = m.mediumUnits
                                ? (k == 0   ? ADMOB_ID->ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM
                                   : k == 1 ? ADMOB_ID->ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM
                                            : ADMOB_ID->ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM)
                                : (k == 0   ? ADMOB_ID->ADMOB_BANNER_AD_ID_HIGH__ECPM
                                   : k == 1 ? ADMOB_ID->ADMOB_BANNER_AD_ID_MEDIUM__ECPM
                                            : ADMOB_ID->ADMOB_BANNER_AD_ID_LOW__ECPM);
  // `view` refers to the member slot, so this assignment is what makes the new view visible to
  // bindBanner, which looks the slot up again.
  view = std::make_shared<mobileads::BannerView>(*ads, unit, m.size, m.createdAt);
  // Handlers are attached before loadAd so that no result of the request can arrive unheard.
  bindBanner(b, k);
  view->loadAd(mobileads::AdRequest{});
  view->hide();
}

// Subscribes to whatever view is in the slot now, and does nothing if the slot is empty. Call it
// once per view: a second call adds a second set of handlers, and each event would be processed
// twice. The handlers carry the kind and tier, not the view, and the tier is checked when the
// action runs on the main thread.
void AdmobAdsManager::bindBanner(Banner b, int tier) {
  const auto& view = viewSlot(b, tier);
  auto* ads = sdk();
  if (!view || !ads) return;
  const Member& m = member(b);
  using namespace mobileads;
  view->onAdLoaded += admob_tiers::onMainThread<AdEventArgs>(
      this, ads, [b, tier](M& mgr, const AdEventArgs&) { mgr.bannerLoaded(b, tier); });
  view->onAdFailedToLoad += admob_tiers::onMainThread<AdFailedToLoadEventArgs>(
      this, ads, [b, tier](M& mgr, const AdFailedToLoadEventArgs& a) {
        mgr.bannerFailed(b, tier, a.loadAdError.toString());
      });
  view->onAdOpening += admob_tiers::onMainThread<AdEventArgs>(
      this, ads, [b, tier](M& mgr, const AdEventArgs&) { mgr.bannerOpened(b, tier); });
  // Built once and used by both branches, so the main-thread part is the same whether or not a
  // line is written at once.
  auto closed = admob_tiers::onMainThread<AdEventArgs>(
      this, ads, [b, tier](M& mgr, const AdEventArgs&) { mgr.bannerClosed(b, tier); });
  // Applies to the high tier of the small smart banner. The line is logged before the hand-over,
  // so it appears even when the event is later ignored because the tier is no longer current.
  if (tier == 0 && m.closedAtOnce) {
    const char* line = m.closedAtOnce;
    view->onAdClosed += [closed, line](AdObject& sender, const AdEventArgs& a) {
      Logging::Log(line);
      closed(sender, a);
    };
  } else {
    view->onAdClosed += closed;
  }
  // For the small and medium banners no paid handler is attached, so bannerPaid does not run for
  // them.
  if (!m.paidIsClick) return;
  auto paid = admob_tiers::onMainThread<AdValueEventArgs>(
      this, ads, [b, tier](M& mgr, const AdValueEventArgs&) { mgr.bannerPaid(b, tier); });
  // Same arrangement as for the closed event: an immediate line for the smart banner's high tier,
  // then the normal hand-over.
  if (tier == 0 && m.paidAtOnce) {
    const char* line = m.paidAtOnce;
    view->onPaidEvent += [paid, line](AdObject& sender, const AdValueEventArgs& a) {
      Logging::Log(line);
      paid(sender, a);
    };
  } else {
    view->onPaidEvent += paid;
  }
}

// The manager and load function must be the same pair that loadBanner subscribed, since that pair
// identifies the entry. Tier 2 has nothing to remove.
void AdmobAdsManager::bannerUnsubscribe(Banner b, int tier) {
  const Member& m = member(b);
  if (tier == 0) m.second->unsubscribe({this, m.load});
  if (tier == 1) m.third->unsubscribe({this, m.load});
}

void AdmobAdsManager::bannerLoaded(Banner b, int k) {
  const Member& m = member(b);
  // Drops events from a tier that is no longer current. If the high tier failed and the flags
  // moved to medium, a late high-tier event finds its flag false and changes nothing.
  if (!*m.flags[k]) return;
  *m.status = AdLoadingStatus::Loaded;
  say(m, m.loaded[k]);
  AdmobGA_Helper::GA_Log(m.loadedCode[k]);
  // The tier delivered, so the follow-up load for the next tier is withdrawn.
  bannerUnsubscribe(b, k);
  // This makes the kind's ready query return true and makes further loadBanner calls return early.
  loadedFlag(b) = true;
}

// Steps down one tier per failure: high fails and medium is requested, medium fails and low is
// requested, low fails and the chain ends. The flags are not reset, so a later load starts at the
// tier reached here.
void AdmobAdsManager::bannerFailed(Banner b, int k, const std::string& details) {
  const Member& m = member(b);
  if (!*m.flags[k]) return;
  static const char* const kNoInventory[3] = {
      "NoInventory_H_Ecpm :: ", "NoInventory_M_Ecpm :: ", "NoInventory_L_Ecpm :: "};
  *m.status = m.failedStatus;
  Logging::Log(std::string(m.prefix) + kNoInventory[k] + details);
  AdmobGA_Helper::GA_Log(m.noInventoryCode[k]);
  // Must be cleared before a list is raised, because loadBanner returns early while the flag is
  // set.
  loadedFlag(b) = false;
  if (k == 0) {
    // The tier moves before the raise, since loadBanner picks its unit from the flags; in the
    // other order it would request the high unit again.
    admob_tiers::set({m.flags[0], m.flags[1], m.flags[2]}, 1);
    // The list can be empty, for instance when a view that had already loaded reports a failure,
    // because bannerLoaded removed the entry. The tier still moves to medium, but no load starts
    // until the next load call.
    if (m.second->size() > 0) m.second->raise();
  } else if (k == 1) {
    admob_tiers::set({m.flags[0], m.flags[1], m.flags[2]}, 2);
    if (m.third->size() > 0) m.third->raise();
  }
  // Low: the banner stays at the low tier and is not asked again.
}

// An opening event is reported as a display. The adaptive banner's medium tier has no text, so
// there only the analytics code is sent.
void AdmobAdsManager::bannerOpened(Banner b, int k) {
  const Member& m = member(b);
  if (!*m.flags[k]) return;
  say(m, m.displayed[k]);
  AdmobGA_Helper::GA_Log(m.displayedCode[k]);
  bannerUnsubscribe(b, k);
}

// Reports the event but leaves the loaded flag and status alone, so a closed banner still counts
// as loaded and no new request starts here.
void AdmobAdsManager::bannerClosed(Banner b, int k) {
  const Member& m = member(b);
  if (!*m.flags[k]) return;
  say(m, m.closed[k]);
  AdmobGA_Helper::GA_Log(m.closedCode[k]);
  bannerUnsubscribe(b, k);
}

// Reached only for kinds whose row sets paidIsClick; the event's value is not used, just the fact
// that it came.
void AdmobAdsManager::bannerPaid(Banner b, int k) {
  const Member& m = member(b);
  if (!*m.flags[k]) return;
  say(m, "Clicked");
  AdmobGA_Helper::GA_Log(m.clickCode);
  bannerUnsubscribe(b, k);
}

// Shows the current tier's view only. If the flags have moved to medium, a view still held in the
// high slot is not considered.
void AdmobAdsManager::showBanner(Banner b, mobileads::AdPosition position) {
  const Member& m = member(b);
  // Runs before the checks below, so a small banner on screen disappears even when the show itself
  // is refused, for example because ads are turned off.
  if (m.showHidesFirst) hideBanner(b);
  try {
    if (!PreferenceManager::GetAdsStatus() || !isAdmobInitialized || !isAdmobBannerInitialized)
      return;
    const int k = bannerTier(b);
    if (k < 0) return;
    say(m, m.showCall[k]);
    AdmobGA_Helper::GA_Log(m.showCode[k]);
    const auto& view = viewSlot(b, k);
    // A view exists from the moment its load starts, so this does not prove that an ad has
    // arrived; the loaded flag is not consulted.
    if (view) {
      say(m, m.willDisplay[k]);
      view->hide();
      view->show();
      // Replaces the position the view was created with, which comes from createdAt in the row.
      view->setPosition(position);
    } else if (k == 2) {
      // This call only starts the load, and the new view is hidden, so the caller has to show
      // again later. At the high or medium tier without a view, nothing more happens.
      say(m, m.notLoadedLow);
      (this->*m.load)();
    }
  } catch (const std::exception& e) {
    Logging::Log(std::string(m.errorLine) + e.what());
  }
}

// Has no ads-status or initialization check, so banners can be hidden at any time. Loaded flag,
// status and tier stay as they are, and a later show needs no new load.
void AdmobAdsManager::hideBanner(Banner b) {
  const Member& m = member(b);
  // The small smart banner takes this path: one view at most is hidden, and views left in other
  // tiers' slots are not touched.
  if (m.hide == BannerMember::Hide::CurrentView) {
    const int k = bannerTier(b);
    if (k < 0) return;
    if (const auto& view = viewSlot(b, k)) {
      say(m, "Hide");
      view->hide();
    }
    return;
  }
  // Visits all tiers because an earlier tier's slot keeps its view after the flags move on; hiding
  // just the current one would miss a high-tier view once the kind is at medium. Empty slots are
  // skipped.
  for (int k = 0; k < 3; ++k)
    if (const auto& view = viewSlot(b, k)) {
      say(m, "Hide");
      view->hide();
    }
}
