/*
 * Turns an ad event value into an analytics event name and sends it. GA_Log is the way in: it
 * treats one value apart by writing a log line, looks the others up with EventName, and hands a
 * name it finds to LogGAEvent, which passes it to Constant::LogDesignEvent. The table is indexed
 * directly by the number behind AdmobGAEvents, so its rows must stay in the order of the enum's
 * values. Nothing is remembered between calls, so the same event logged twice is sent twice.
 */
#include "game/analytics/AdmobGA_Helper.h"

#include "engine/core/registry.h"
#include "game/analytics/Constant.h"
#include "game/analytics/Logging.h"

namespace {

// By value; nullptr: the code sends no event. 19, 20 and 68 are named after their sister tiers
// (the medium and low rewarded loads and the low-tier reward), so that every rewarded tier is
// counted alike.
constexpr const char* kEventNames[] = {
    "Admob_Initializing",             // 0 Initializing
    "Admob_Initialized",              // 1 Initialized
    "Admob_iAd_Request_H_Ecpm",       // 2 LoadInterstitialHighAd
    "Admob_iAd_Request_M_Ecpm",       // 3 LoadInterstitialMediumAd
    "Admob_iAd_Request_L_Ecpm",       // 4 LoadInterstitialLowAd
    "Admob_vAd_Request_H_Ecpm",       // 5 LoadVideoAd_High_ECPM
    "Admob_vAd_Request_M_Ecpm",       // 6 LoadVideoAd_Medium_ECPM
    "Admob_vAd_Request_L_Ecpm",       // 7 LoadVideoAd_Low_ECPM
    "Admob_rAd_Request_H_Ecpm",       // 8 LoadRewardedAd_H_Ecpm
    "Admob_rAd_Request_M_Ecpm",       // 9 LoadRewardedAd_M_Ecpm
    "Admob_rAd_Request_L_Ecpm",       // 10 LoadRewardedAd_L_Ecpm
    nullptr,                          // 11 LoadRewardedInterstitialAd
    "Admob_iAd_Loaded_H_Ecpm",        // 12 InterstitialAdLoadedHigh
    "Admob_iAd_Loaded_M_Ecpm",        // 13 InterstitialAdLoadedMedium
    "Admob_iAd_Loaded_L_Ecpm",        // 14 InterstitialAdLoadedLow
    "Admob_vAd_Loaded_H_ECPM",        // 15 VideoAdLoaded_H_ECPM
    "Admob_vAd_Loaded_M_ECPM",        // 16 VideoAdLoaded_M_ECPM
    "Admob_vAd_Loaded_L_ECPM",        // 17 VideoAdLoaded_L_ECPM
    "Admob_rAd_Loaded_H_Ecpm",        // 18 RewardedAdLoaded_H_Ecpm
    "Admob_rAd_Loaded_M_Ecpm",        // 19 RewardedAdLoaded_M_Ecpm: named after its sister tiers
    "Admob_rAd_Loaded_L_Ecpm",        // 20 RewardedAdLoaded_L_Ecpm: named after its sister tiers
    "Admob_iAd_ShowCall_H_Ecpm",      // 21 ShowInterstitialAdHigh
    "Admob_iAd_ShowCall_M_Ecpm",      // 22 ShowInterstitialAdMedium
    "Admob_iAd_ShowCall_L_Ecpm",      // 23 ShowInterstitialAdLow
    nullptr,                          // 24 ShowInterstitialAdHigh_Offline
    nullptr,                          // 25 ShowInterstitialAdMedium_Offline
    nullptr,                          // 26 ShowInterstitialAdLow_Offline
    "Admob_vAd_ShowCall_H_Ecpm",      // 27 ShowVideoAd_H_ECPM
    "Admob_vAd_ShowCall_M_Ecpm",      // 28 ShowVideoAd_M_ECPM
    "Admob_vAd_ShowCall_L_Ecpm",      // 29 ShowVideoAd_L_ECPM
    "Admob_rAd_ShowCall_H_Ecpm",      // 30 ShowRewardedAd_H_Ecpm
    "Admob_rAd_ShowCall_M_Ecpm",      // 31 ShowRewardedAd_M_Ecpm
    "Admob_rAd_ShowCall_L_Ecpm",      // 32 ShowRewardedAd_L_Ecpm
    nullptr,                          // 33 ShowRewardedInterstitialAd
    "Admob_iAd_WillDisplay_H_Ecpm",   // 34 InterstitialAdWillDisplayHigh
    "Admob_iAd_WillDisplay_M_Ecpm",   // 35 InterstitialAdWillDisplayMedium
    "Admob_iAd_WillDisplay_L_Ecpm",   // 36 InterstitialAdWillDisplayLow
    "Admob_vAd_WillDisplay_H_Ecpm",   // 37 VideoAdWillDisplay_H_ECPM
    "Admob_vAd_WillDisplay_M_Ecpm",   // 38 VideoAdWillDisplay_M_ECPM
    "Admob_vAd_WillDisplay_L_Ecpm",   // 39 VideoAdWillDisplay_L_ECPM
    "Admob_rAd_WillDisplay_H_Ecpm",   // 40 RewardedAdWillDisplay_H_Ecpm
    "Admob_rAd_WillDisplay_M_Ecpm",   // 41 RewardedAdWillDisplay_M_Ecpm
    "Admob_rAd_WillDisplay_L_Ecpm",   // 42 RewardedAdWillDisplay_L_Ecpm
    nullptr,                          // 43 RewardedInterstitialAdWillDisplay
    "Admob_iAd_Displayed_H_Ecpm",     // 44 InterstitialAdDisplayedHigh
    "Admob_iAd_Displayed_M_Ecpm",     // 45 InterstitialAdDisplayedMedium
    "Admob_iAd_Displayed_L_Ecpm",     // 46 InterstitialAdDisplayedLow
    "Admob_vAd_Displayed_H_Ecpm",     // 47 VideoAdDisplayed_H_ECPM
    "Admob_vAd_Displayed_M_Ecpm",     // 48 VideoAdDisplayed_M_ECPM
    "Admob_vAd_Displayed_L_Ecpm",     // 49 VideoAdDisplayed_L_ECPM
    "Admob_rAd_Displayed_H_Ecpm",     // 50 RewardedAdDisplayed_H_Ecpm
    "Admob_rAd_Displayed_M_Ecpm",     // 51 RewardedAdDisplayed_M_Ecpm
    "Admob_rAd_Displayed_L_Ecpm",     // 52 RewardedAdDisplayed_L_Ecpm
    nullptr,                          // 53 RewardedInterstitialAdDisplayed
    "Admob_iAd_NoInventory_H_Ecpm",   // 54 InterstitialAdNoInventoryHigh
    "Admob_iAd_NoInventory_M_Ecpm",   // 55 InterstitialAdNoInventoryMedium
    "Admob_iAd_NoInventory_L_Ecpm",   // 56 InterstitialAdNoInventorylow
    "Admob_vAd_NoInventory_H_Ecpm",   // 57 VideoAdNoInventory_H_ECPM
    "Admob_vAd_NoInventory_M_Ecpm",   // 58 VideoAdNoInventory_M_ECPM
    "Admob_vAd_NoInventory_L_Ecpm",   // 59 VideoAdNoInventory_L_ECPM
    "Admob_rAd_NoInventory_H_Ecpm",   // 60 RewardedAdNoInventory_H_ECPM
    "Admob_rAd_NoInventory_M_Ecpm",   // 61 RewardedAdNoInventory_M_ECPM
    "Admob_rAd_NoInventory_L_Ecpm",   // 62 RewardedAdNoInventory_L_ECPM
    "Admob_rAd_Started_H_Ecpm",       // 63 RewardedAdStarted_H_ECPM
    "Admob_rAd_Started_M_Ecpm",       // 64 RewardedAdStarted_M_ECPM
    "Admob_rAd_Started_L_Ecpm",       // 65 RewardedAdStarted_L_ECPM
    "Admob_rAd_Reward_H_Ecpm",        // 66 RewardedAdReward_H_ECPM
    "Admob_rAd_Reward_M_Ecpm",        // 67 RewardedAdReward_M_ECPM
    "Admob_rAd_Reward_L_Ecpm",        // 68 RewardedAdReward_L_ECPM: named after its sister tiers
    nullptr,                          // 69 RewardedInterstitialAdReward
    "Admob_iAd_Clicked",              // 70 InterstitialAdClicked
    "Admob_vAd_Clicked",              // 71 VideoAdClicked
    "Admob_rAd_Clicked",              // 72 RewardedAdClicked
    "Admob_iAd_Closed_H_Ecpm",        // 73 InterstitialAdClosed_High_ECPM
    "Admob_iAd_Closed_M_Ecpm",        // 74 InterstitialAdClosed_Medium_ECPM
    "Admob_iAd_Closed_L_Ecpm",        // 75 InterstitialAdClosed_Low_ECPM
    "Admob_vAd_Closed_H_Ecpm",        // 76 VideoAdClosed_High_ECPM
    "Admob_vAd_Closed_M_Ecpm",        // 77 VideoAdClosed_Medium_ECPM
    "Admob_vAd_Closed_L_Ecpm",        // 78 VideoAdClosed_Low_ECPM
    "Admob_rAd_Closed_H_Ecpm",        // 79 RewardedAdClosed_H_ECPM
    "Admob_rAd_Closed_M_Ecpm",        // 80 RewardedAdClosed_M_ECPM
    "Admob_rAd_Closed_L_Ecpm",        // 81 RewardedAdClosed_L_ECPM
    nullptr,                          // 82 RewardedInterstitialAdClosed
    "Admob_Adapters_Initialized",     // 83 AdaptersInitialized
    "Admob_Adapters_NotInitialized",  // 84 AdaptersNotInitialized
    "Admob_rAd_RewardFailedToShow",   // 85 RewardedAdFailedToShow
    "Admob_SB_Request_H_Ecpm",        // 86 LoadSmallBanner_H_Ecpm
    "Admob_SB_Request_M_Ecpm",        // 87 LoadSmallBanner_M_Ecpm
    "Admob_SB_Request_L_Ecpm",        // 88 LoadSmallBanner_L_Ecpm
    "Admob_AB_Request_H_Ecpm",        // 89 LoadSmallAdaptiveBanner_H_Ecpm
    "Admob_AB_Request_M_Ecpm",        // 90 LoadSmallAdaptiveBanner_M_Ecpm
    "Admob_AB_Request_L_Ecpm",        // 91 LoadSmallAdaptiveBanner_L_Ecpm
    "Admob_SMB_Request_H_Ecpm",       // 92 LoadSmallSmartBanner_H_Ecpm
    "Admob_SMB_Request_M_Ecpm",       // 93 LoadSmallSmartBanner_M_Ecpm
    "Admob_SMB_Request_L_Ecpm",       // 94 LoadSmallSmartBanner_L_Ecpm
    "Admob_MB_Request_H_Ecpm",        // 95 LoadMediumBanner_H_Ecpm
    "Admob_MB_Request_M_Ecpm",        // 96 LoadMediumBanner_M_Ecpm
    "Admob_MB_Request_L_Ecpm",        // 97 LoadMediumBanner_L_Ecpm
    "Admob_SB_ShowCall_H_Ecpm",       // 98 ShowSmallBanner_H_Ecpm
    "Admob_SB_ShowCall_M_Ecpm",       // 99 ShowSmallBanner_M_Ecpm
    "Admob_SB_ShowCall_L_Ecpm",       // 100 ShowSmallBanner_L_Ecpm
    "Admob_AB_ShowCall_H_Ecpm",       // 101 ShowSmallAdaptiveBanner_H_Ecpm
    "Admob_AB_ShowCall_M_Ecpm",       // 102 ShowSmallAdaptiveBanner_M_Ecpm
    "Admob_AB_ShowCall_L_Ecpm",       // 103 ShowSmallAdaptiveBanner_L_Ecpm
    "Admob_SMB_ShowCall_H_Ecpm",      // 104 ShowSmallSmartBanner_H_Ecpm
    "Admob_SMB_ShowCall_M_Ecpm",      // 105 ShowSmallSmartBanner_M_Ecpm
    "Admob_SMB_ShowCall_L_Ecpm",      // 106 ShowSmallSmartBanner_L_Ecpm
    "Admob_MB_ShowCall_H_Ecpm",       // 107 ShowMediumBanner_H_Ecpm
    "Admob_MB_ShowCall_M_Ecpm",       // 108 ShowMediumBanner_M_Ecpm
    "Admob_MB_ShowCall_L_Ecpm",       // 109 ShowMediumBanner_L_Ecpm
    "Admob_SB_Loaded_H_Ecpm",         // 110 SmallBannerLoaded_H_Ecpm
    "Admob_SB_Loaded_M_Ecpm",         // 111 SmallBannerLoaded_M_Ecpm
    "Admob_SB_Loaded_L_Ecpm",         // 112 SmallBannerLoaded_L_Ecpm
    "Admob_AB_Loaded_H_Ecpm",         // 113 SmallAdaptiveBannerLoaded_H_Ecpm
    "Admob_AB_Loaded_M_Ecpm",         // 114 SmallAdaptiveBannerLoaded_M_Ecpm
    "Admob_AB_Loaded_L_Ecpm",         // 115 SmallAdaptiveBannerLoaded_L_Ecpm
    "Admob_SMB_Loaded_H_Ecpm",        // 116 SmallSmartBannerLoaded_H_Ecpm
    "Admob_SMB_Loaded_M_Ecpm",        // 117 SmallSmartBannerLoaded_M_Ecpm
    "Admob_SMB_Loaded_L_Ecpm",        // 118 SmallSmartBannerLoaded_L_Ecpm
    "Admob_MB_Loaded_H_Ecpm",         // 119 MediumBannerLoaded_H_Ecpm
    "Admob_MB_Loaded_M_Ecpm",         // 120 MediumBannerLoaded_M_Ecpm
    "Admob_MB_Loaded_L_Ecpm",         // 121 MediumBannerLoaded_L_Ecpm
    "Admob_SB_NoInventory_H_Ecpm",    // 122 SmallBannerNoInventory_H_Ecpm
    "Admob_SB_NoInventory_M_Ecpm",    // 123 SmallBannerNoInventory_M_Ecpm
    "Admob_SB_NoInventory_L_Ecpm",    // 124 SmallBannerNoInventory_L_Ecpm
    "Admob_AB_NoInventory_H_Ecpm",    // 125 SmallAdaptiveBannerNoInventory_H_Ecpm
    "Admob_AB_NoInventory_M_Ecpm",    // 126 SmallAdaptiveBannerNoInventory_M_Ecpm
    "Admob_AB_NoInventory_L_Ecpm",    // 127 SmallAdaptiveBannerNoInventory_L_Ecpm
    "Admob_SMB_NoInventory_H_Ecpm",   // 128 SmallSmartBannerNoInventory_H_Ecpm
    "Admob_SMB_NoInventory_M_Ecpm",   // 129 SmallSmartBannerNoInventory_M_Ecpm
    "Admob_SMB_NoInventory_L_Ecpm",   // 130 SmallSmartBannerNoInventory_L_Ecpm
    "Admob_MB_NoInventory_H_Ecpm",    // 131 MediumBannerNoInventory_H_Ecpm
    "Admob_MB_NoInventory_M_Ecpm",    // 132 MediumBannerNoInventory_M_Ecpm
    "Admob_MB_NoInventory_L_Ecpm",    // 133 MediumBannerNoInventory_L_Ecpm
    "Admob_SB_Displayed_H_Ecpm",      // 134 SmallBannerDisplayed_H_Ecpm
    "Admob_SB_Displayed_M_Ecpm",      // 135 SmallBannerDisplayed_M_Ecpm
    "Admob_SB_Displayed_L_Ecpm",      // 136 SmallBannerDisplayed_L_Ecpm
    "Admob_AB_Displayed_H_Ecpm",      // 137 SmallAdaptiveBannerDisplayed_H_Ecpm
    "Admob_AB_Displayed_M_Ecpm",      // 138 SmallAdaptiveBannerDisplayed_M_Ecpm
    "Admob_AB_Displayed_L_Ecpm",      // 139 SmallAdaptiveBannerDisplayed_L_Ecpm
    "Admob_SMB_Displayed_H_Ecpm",     // 140 SmallSmartBannerDisplayed_H_Ecpm
    "Admob_SMB_Displayed_M_Ecpm",     // 141 SmallSmartBannerDisplayed_M_Ecpm
    "Admob_SMB_Displayed_L_Ecpm",     // 142 SmallSmartBannerDisplayed_L_Ecpm
    "Admob_MB_Displayed_H_Ecpm",      // 143 MediumBannerDisplayed_H_Ecpm
    "Admob_MB_Displayed_M_Ecpm",      // 144 MediumBannerDisplayed_M_Ecpm
    "Admob_MB_Displayed_L_Ecpm",      // 145 MediumBannerDisplayed_L_Ecpm
    nullptr,                          // 146 SmallBannerClicked
    nullptr,                          // 147 SmallAdaptiveBannerClicked
    nullptr,                          // 148 SmallSmartBannerClicked
    nullptr,                          // 149 MediumBannerClicked
    nullptr,                          // 150 SmallBannerClosed_H_Ecpm
    nullptr,                          // 151 SmallBannerClosed_M_Ecpm
    nullptr,                          // 152 SmallBannerClosed_L_Ecpm
    nullptr,                          // 153 SmallAdaptiveBannerClosed_H_Ecpm
    nullptr,                          // 154 SmallAdaptiveBannerClosed_M_Ecpm
    nullptr,                          // 155 SmallAdaptiveBannerClosed_L_Ecpm
    nullptr,                          // 156 SmallSmartBannerClosed_H_Ecpm
    nullptr,                          // 157 SmallSmartBannerClosed_M_Ecpm
    nullptr,                          // 158 SmallSmartBannerClosed_L_Ecpm
    nullptr,                          // 159 MediumBannerClosed_H_Ecpm
    nullptr,                          // 160 MediumBannerClosed_M_Ecpm
    nullptr,                          // 161 MediumBannerClosed_L_Ecpm
    nullptr,                          // 162 SmallBannerOflline
    nullptr,                          // 163 InterstialOffline
    nullptr,                          // 164 RewardOFline
};

// The number of rows, taken as the size of the whole array over the size of one pointer: with
// 8-byte pointers, 1320 / 8 = 165. Rows holding nullptr count too, so valid values run from 0 to
// 164. The type is signed to match the value it is compared with in EventName; against an unsigned
// count, a negative value could be converted to a huge positive one.
constexpr long long kEventCount = sizeof(kEventNames) / sizeof(kEventNames[0]);
// Stops the build when a row is added or dropped and this number is not changed with it. Only the
// count is checked: two swapped rows still compile, and their events then go out under each
// other's names. An event appended to the end gets value 165 and raises the count to 166; one
// inserted in the middle shifts every later row, so the enum has to shift in the same way.
static_assert(kEventCount == 165);

}  // namespace

// Gives the name to send for an event, or nullptr when there is none. A value outside the table
// and a row that holds nullptr look the same to the caller. For example, 19 gives
// "Admob_rAd_Loaded_M_Ecpm", while 24 gives nullptr. The names are string literals, so the
// returned pointer stays valid for the whole run and must not be freed.
const char* AdmobGA_Helper::EventName(AdmobGAEvents log) {
  // An enum variable can hold a number that no enumerator names, for instance after a cast from an
  // integer, so the number itself is checked. The wide signed type keeps -1 negative, and it
  // avoids cutting a large value down to one that happens to fall inside the table.
  const long long value = static_cast<long long>(log);
  // Must come before the indexing, since reading outside an array is undefined behaviour. Here -1
  // fails the first test and 165 the second, while 164 passes and reaches the last row.
  if (value < 0 || value >= kEventCount) return nullptr;
  // The text is returned exactly as spelled in the table, letter case included: row 12 ends in
  // "_Ecpm" but row 15 in "_ECPM". Anything that matches on these names has to allow for both.
  return kEventNames[value];
}

// Reports one ad event. Callers need not know which events have a name: one without, such as
// SmallBannerClicked at 146, is dropped quietly, and no result tells them so. An event with a name
// goes on unchanged, so LoadInterstitialHighAd at 2 is sent as "Admob_iAd_Request_H_Ecpm".
void AdmobGA_Helper::GA_Log(AdmobGAEvents log) {
  // Row 163 holds nullptr, so without this branch the event would leave no trace here. The other
  // offline events, 24 to 26, 162 and 164, have no such branch and are dropped.
  if (log == AdmobGAEvents::InterstialOffline) {
    // This text goes to Logging::Log and not through LogGAEvent, and it is not part of
    // kEventNames, so a search of the table will not find it.
    Logging::Log("ZQ >> Admob_iad_ShowCall_Offline");
    // Keeps this event away from the lookup. Putting a name into row 163 would therefore change
    // nothing for GA_Log as long as this return stands.
    return;
  }
  // The null test has to come before the call: LogGAEvent takes a std::string, and building one
  // from a null pointer is undefined behaviour.
  if (const char* name = EventName(log)) LogGAEvent(name);
}

// Sends the given text as it is, without comparing it with the table. When GA_Log calls it, the
// name is first copied into a temporary std::string that lives only until this call has returned,
// so a reference to `log` must not be kept beyond it.
void AdmobGA_Helper::LogGAEvent(const std::string& log) {
  Constant::LogDesignEvent(log);
}

// The empty body registers no fields and no operations, so this registration offers no GA_Log
// operation for a scene button to bind by name.
ENG_COMPONENT(AdmobGA_Helper) {}
