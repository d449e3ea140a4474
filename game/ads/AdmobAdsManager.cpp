// Start-up of the ad manager: the surviving instance, the memory check, the SDK's initialization
// and its adapters, the first ad objects, and the pieces every format shares.
#include "game/ads/AdmobAdsManager.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/platform/device_facts.h"
#include "game/ads/AdmobAdsManagerTiers.h"
#include "game/analytics/AdmobGA_Helper.h"
#include "game/analytics/Logging.h"
#include "packages/mobileads/mobile_ads.h"

// Set by the first manager to run onCreate and emptied by that same manager in onDestroy. Later
// managers see it filled and remove themselves.
eng::Handle<AdmobAdsManager> AdmobAdsManager::instance;
// Each format has one flag per price tier, shared by the whole class. Every format starts with
// just its high flag set, and the tier functions further down read the flags in the order high,
// medium, low.
bool AdmobAdsManager::Interstitial_High = true;
bool AdmobAdsManager::Interstitial_Medium = false;
bool AdmobAdsManager::Interstitial_Low = false;
bool AdmobAdsManager::Video_High_Ecpm = true;
bool AdmobAdsManager::Video_Medium_Ecpm = false;
bool AdmobAdsManager::Video_Low_Ecpm = false;
bool AdmobAdsManager::SmallBanner_High_Ecpm = true;
bool AdmobAdsManager::SmallBanner_Medium_Ecpm = false;
bool AdmobAdsManager::SmallBanner_LowEcpm = false;
bool AdmobAdsManager::smallAdaptiveBanner_High_Ecpm = true;
bool AdmobAdsManager::SmallAdaptiveBanner_Medium_Ecpm = false;
bool AdmobAdsManager::SmallAdaptiveBanner_Low_Ecpm = false;
bool AdmobAdsManager::SmallSmartBanner_High_Ecpm = true;
bool AdmobAdsManager::SmallSmartBanner_Medium_Ecpm = false;
bool AdmobAdsManager::SmallSmartBanner_Low_Ecpm = false;
bool AdmobAdsManager::MediumBanner_High_Ecpm = true;
bool AdmobAdsManager::MediumBanner_Medium_Ecpm = false;
bool AdmobAdsManager::MediumBanner_Low_Ecpm = false;
bool AdmobAdsManager::RewardVideo_High_ECPM = true;
bool AdmobAdsManager::RewardVideo_Medium_Ecpm = false;
bool AdmobAdsManager::RewardVideo_Low_Ecpm = false;
// Subscriber lists for the medium and low tiers of each format. They are static, so they keep
// their subscribers across managers until someone unsubscribes; the destructor does that for its
// own entries.
AdmobAdsManager::TierList AdmobAdsManager::mediumECPM;
AdmobAdsManager::TierList AdmobAdsManager::lowEcpm;
AdmobAdsManager::TierList AdmobAdsManager::videomediumEcpm;
AdmobAdsManager::TierList AdmobAdsManager::videoLowEcpm;
AdmobAdsManager::TierList AdmobAdsManager::SmallBannerMediumECPM;
AdmobAdsManager::TierList AdmobAdsManager::SmallBannerLowEcpm;
AdmobAdsManager::TierList AdmobAdsManager::SmallAdaptivebannerMediumEcpm;
AdmobAdsManager::TierList AdmobAdsManager::SmallAdaptivebannerLowEcpm;
AdmobAdsManager::TierList AdmobAdsManager::SmallsmartBannermediumEcpm;
AdmobAdsManager::TierList AdmobAdsManager::SmallsmartBannerLowEcpm;
AdmobAdsManager::TierList AdmobAdsManager::MediumbannerMediumEcpm;
AdmobAdsManager::TierList AdmobAdsManager::MediumbannerLowEcpm;
AdmobAdsManager::TierList AdmobAdsManager::RewardVideoMediumECPM;
AdmobAdsManager::TierList AdmobAdsManager::RewardVideoLowECPM;
bool AdmobAdsManager::isSmallBannerLoaded = false;
bool AdmobAdsManager::isMediumBannerLoaded = false;
// Shared by all managers, which is why onCreate clears it when a new one takes over.
MediationHandler::RewardUserDelegate AdmobAdsManager::NotifyReward;

namespace {
// The limit itself counts as too little: 1024 MB shows no ads, 1025 MB does.
constexpr int kMemoryThresholdMB = 1024;
}  // namespace

// ADMOB_ID points at a member from the start, so the unit lookups have something to read before
// onCreate picks the real set.
AdmobAdsManager::AdmobAdsManager() : ADMOB_ID(&emptyId_) {}

// A list added to the class must be added here as well, or it would keep a subscription to a
// destroyed manager.
AdmobAdsManager::~AdmobAdsManager() {
  // The class-level lists outlive this manager: nothing may call it once it is gone.
  for (TierList* l :
       {&mediumECPM, &lowEcpm, &videomediumEcpm, &videoLowEcpm, &SmallBannerMediumECPM,
        &SmallBannerLowEcpm, &SmallAdaptivebannerMediumEcpm, &SmallAdaptivebannerLowEcpm,
        &SmallsmartBannermediumEcpm, &SmallsmartBannerLowEcpm, &MediumbannerMediumEcpm,
        &MediumbannerLowEcpm, &RewardVideoMediumECPM, &RewardVideoLowECPM})
    l->unsubscribeTarget(this);
}

// Null when no ads service is registered, so callers test the result before using it.
mobileads::MobileAds* AdmobAdsManager::sdk() const {
  return world().service<mobileads::MobileAds>();
}

// Without a device service the network counts as reachable, so a missing service does not block
// ads.
bool AdmobAdsManager::networkReachable() {
  auto* device = eng::world().service<eng::DeviceFacts>();
  return !device || device->internetReachability() != eng::Reachability::NotReachable;
}

// Queues the action on the SDK's executor, to run in the update. The manager may be destroyed in
// between, so the handle is tested again at that moment and the action dropped if it is gone. With
// no SDK the action is dropped at once.
void AdmobAdsManager::handOver(std::function<void()> action) {
  auto* ads = sdk();
  if (!ads) return;
  eng::Handle<AdmobAdsManager> self(this);
  ads->eventExecutor().executeInUpdate([self, action = std::move(action)] {
    if (self) action();
  });
}

// ---- lifecycle ----

void AdmobAdsManager::onCreate() {
  // May be null. The sleep setting is then skipped, and the memory size is read through the static
  // query instead.
  auto* device = world().service<eng::DeviceFacts>();
  if (device) device->setSleepTimeout(eng::DeviceFacts::kNeverSleep);

  // The first manager claims the slot and is made persistent. One that finds another in place
  // destroys its own game object, but the rest of onCreate still runs for it, so onStart has to
  // check again.
  if (!instance) {
    instance = this;
    gameObject().setPersistent(true);
    // A fresh instance has no earlier rewarded show whose callback it could still owe.
    NotifyReward = nullptr;
  } else if (instance.get() != this) {
    world().destroy(gameObject());
  }

  // Points at one of two id sets inside this object. Changing enableTestAds afterwards does not
  // move the pointer by itself.
  ADMOB_ID = enableTestAds ? &TestAdmob_ID : &AndroidAdmob_ID;

  // The check sets adsStatus only. It does not keep onStart from initializing the SDK.
  const int memory = device ? device->systemMemoryMB() : eng::DeviceFacts::querySystemMemoryMB();
  if (memory <= kMemoryThresholdMB) {
    Logging::Log("ZQ >> System Memory is less than or equal to 1024, Not Showing Ads");
    adsStatus = AdType::NOAds;
  } else {
    Logging::Log("ZQ >> System Memory is greater than 1024, Showing Ads");
    adsStatus = AdType::Ads;
  }
}

void AdmobAdsManager::onStart() {
  // A duplicate is on its way out: only the surviving instance talks to the SDK.
  if (instance.get() != this) return;
  Init();
}

// The test matters when a duplicate is destroyed: it must not empty the handle that belongs to the
// survivor.
void AdmobAdsManager::onDestroy() {
  if (instance.get() == this) instance.reset();
}

// Starts the SDK and returns; the work goes on in OnInitializationComplete. Without an SDK nothing
// further is set up, so no ad objects exist.
void AdmobAdsManager::Init() {
  AdmobGA_Helper::GA_Log(AdmobGAEvents::Initializing);
  auto* ads = sdk();
  if (!ads) {
    log("AdmobAdsManager: no ads SDK is running; ads stay off");
    return;
  }
  // The callback may come after this manager is gone, so it holds a handle and looks the manager
  // up again instead of capturing `this`.
  eng::Handle<AdmobAdsManager> self(this);
  ads->initialize([self](const mobileads::InitializationStatus& status) {
    if (AdmobAdsManager* m = self.get()) m->OnInitializationComplete(status);
  });
}

// Goes through the adapters one by one. Those that are ready are passed on by class name and may
// start loading ads, while the others are just logged and reported.
void AdmobAdsManager::OnInitializationComplete(const mobileads::InitializationStatus& status) {
  Logging::Log("ZQ >> Admob:Initialized");
  AdmobGA_Helper::GA_Log(AdmobGAEvents::Initialized);
  for (const auto& [className, adapter] : status.getAdapterStatusMap()) {
    switch (adapter.initializationState) {
      case mobileads::AdapterState::NotReady:
        Logging::Log("ZQ >> Adapter: " + adapter.description + " not ready.Name=" + className);
        AdmobGA_Helper::GA_Log(AdmobGAEvents::AdaptersNotInitialized);
        break;
      case mobileads::AdapterState::Ready:
        Logging::Log("ZQ >> Adapter: " + className + " is initialized.");
        MediationAdapterConsent(className);
        break;
    }
  }
}

// Matches on part of the class name, so a name containing both texts would run both blocks. An
// adapter that matches neither changes nothing. In each block the ad objects are created before
// the loads begin. Only the second block loads rewarded and interstitial ads.
void AdmobAdsManager::MediationAdapterConsent(const std::string& AdapterClassname) {
  if (AdapterClassname.find("ExampleClass") != std::string::npos) {
    isAdmobInitialized = true;
    isAdmobBannerInitialized = true;
    CreateAdsObjects();
    LoadSmallBanner();
    LoadMediumBanner();
    LoadSmallSmartBanner();
  }
  if (AdapterClassname.find("MobileAds") != std::string::npos) {
    isAdmobInitialized = true;
    isAdmobBannerInitialized = true;
    CreateAdsObjects();
    LoadRewardedVideo();
    LoadSmallBanner();
    LoadInterstitial();
    LoadMediumBanner();
    LoadSmallSmartBanner();
  }
}

// Makes new interstitial and rewarded objects for all three tiers, and the slots let go of
// whatever they held, so a second matching adapter replaces the objects made for the first. Unit
// ids come from ADMOB_ID, so onCreate must have chosen the set before. The video slots are not
// filled here.
void AdmobAdsManager::CreateAdsObjects() {
  auto* ads = sdk();
  if (!ads) return;
  for (int k = 0; k < 3; ++k)
    interstitialSlot(k) = std::make_shared<mobileads::InterstitialAd>(*ads, interstitialUnit(k));
  for (int k = 0; k < 3; ++k)
    rewardedSlot(k) = std::make_shared<mobileads::RewardedAd>(*ads, rewardedUnit(k));
}

// ---- objects and units by tier ----

std::shared_ptr<mobileads::InterstitialAd>& AdmobAdsManager::interstitialSlot(int tier) {
  // Returns a reference, so CreateAdsObjects can assign through it. Tier 0 is high and 1 is
  // medium; any other number gives the low one, with no range check.
  return tier == 0 ? interstitial : tier == 1 ? interstitial2 : interstitial3;
}
std::shared_ptr<mobileads::InterstitialAd>& AdmobAdsManager::videoSlot(int tier) {
  // Uses the interstitial type as well, but with slots of its own, so a video and a plain
  // interstitial can be held side by side.
  return tier == 0 ? videoAd : tier == 1 ? videoAd2 : videoAd3;
}
std::shared_ptr<mobileads::RewardedAd>& AdmobAdsManager::rewardedSlot(int tier) {
  return tier == 0   ? rewardBasedVideoHighEcpm
         : tier == 1 ? rewardBasedVideoMediumEcpm
                     : rewardBasedVideoLowEcpm;
}
const std::string& AdmobAdsManager::interstitialUnit(int tier) const {
  // Reads through ADMOB_ID on each call, so the same tier gives a test or a live unit depending on
  // the set chosen in onCreate.
  return tier == 0   ? ADMOB_ID->ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM
         : tier == 1 ? ADMOB_ID->ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM
                     : ADMOB_ID->ADMOB_INTERTITIAL_AD_ID_LOW_ECPM;
}
const std::string& AdmobAdsManager::videoUnit(int tier) const {
  return tier == 0   ? ADMOB_ID->ADMOB_VIDEO_AD_ID_HIGH_ECPM
         : tier == 1 ? ADMOB_ID->ADMOB_VIDEO_AD_ID_MEDIUM_ECPM
                     : ADMOB_ID->ADMOB_VIDEO_AD_ID_LOW_ECPM;
}
const std::string& AdmobAdsManager::rewardedUnit(int tier) const {
  // Must keep the tier order of rewardedSlot, because CreateAdsObjects pairs the two by the same
  // number.
  return tier == 0   ? ADMOB_ID->ADMOB_REWARDED_AD_ID_High_ECPM
         : tier == 1 ? ADMOB_ID->ADMOB_REWARDED_AD_ID_Medium_ECPM
                     : ADMOB_ID->ADMOB_REWARDED_AD_ID_Low_ECPM;
}

int AdmobAdsManager::interstitialTier() {
  // The order high, medium, low must match the tier numbers 0, 1, 2 used by the slot and unit
  // functions. Swapping two flags would pair a tier with the wrong unit.
  return admob_tiers::current({&Interstitial_High, &Interstitial_Medium, &Interstitial_Low});
}
int AdmobAdsManager::videoTier() {
  return admob_tiers::current({&Video_High_Ecpm, &Video_Medium_Ecpm, &Video_Low_Ecpm});
}
int AdmobAdsManager::rewardedTier() {
  // Rewarded ads have their own three flags, so their tier moves independently of interstitials
  // and videos.
  return admob_tiers::current(
      {&RewardVideo_High_ECPM, &RewardVideo_Medium_Ecpm, &RewardVideo_Low_Ecpm});
}

ENG_COMPONENT(AdmobAdsManager) {
  using M = AdmobAdsManager;
  // Registers the members under fixed text names. The text does not follow a C++ rename, so
  // anything that looks a member up by name depends on it staying as it is.
  t.base<MediationHandler>();
  t.field("enableTestAds", &M::enableTestAds);
  t.field("AndroidAdmob_ID", &M::AndroidAdmob_ID);
  t.field("TestAdmob_ID", &M::TestAdmob_ID);
  t.field("isAdmobInitialized", &M::isAdmobInitialized);
  t.field("isAdmobBannerInitialized", &M::isAdmobBannerInitialized);
  t.field("isSmallAdaptiveBannerLoaded", &M::isSmallAdaptiveBannerLoaded);
  t.field("isSmallSmartBannerLoaded", &M::isSmallSmartBannerLoaded);
  t.field("rewardedInterstitialLoaded", &M::rewardedInterstitialLoaded);

  // Static fields are shared by all managers, so a change made through the registry reaches every
  // one of them.
  t.staticField("instance", &M::instance);
  t.staticField("Interstitial_High", &M::Interstitial_High);
  t.staticField("Interstitial_Medium", &M::Interstitial_Medium);
  t.staticField("Interstitial_Low", &M::Interstitial_Low);
  t.staticField("Video_High_Ecpm", &M::Video_High_Ecpm);
  t.staticField("Video_Medium_Ecpm", &M::Video_Medium_Ecpm);
  t.staticField("Video_Low_Ecpm", &M::Video_Low_Ecpm);
  t.staticField("SmallBanner_High_Ecpm", &M::SmallBanner_High_Ecpm);
  t.staticField("SmallBanner_Medium_Ecpm", &M::SmallBanner_Medium_Ecpm);
  t.staticField("SmallBanner_LowEcpm", &M::SmallBanner_LowEcpm);
  t.staticField("smallAdaptiveBanner_High_Ecpm", &M::smallAdaptiveBanner_High_Ecpm);
  t.staticField("SmallAdaptiveBanner_Medium_Ecpm", &M::SmallAdaptiveBanner_Medium_Ecpm);
  t.staticField("SmallAdaptiveBanner_Low_Ecpm", &M::SmallAdaptiveBanner_Low_Ecpm);
  t.staticField("SmallSmartBanner_High_Ecpm", &M::SmallSmartBanner_High_Ecpm);
  t.staticField("SmallSmartBanner_Medium_Ecpm", &M::SmallSmartBanner_Medium_Ecpm);
  t.staticField("SmallSmartBanner_Low_Ecpm", &M::SmallSmartBanner_Low_Ecpm);
  t.staticField("MediumBanner_High_Ecpm", &M::MediumBanner_High_Ecpm);
  t.staticField("MediumBanner_Medium_Ecpm", &M::MediumBanner_Medium_Ecpm);
  t.staticField("MediumBanner_Low_Ecpm", &M::MediumBanner_Low_Ecpm);
  t.staticField("RewardVideo_High_ECPM", &M::RewardVideo_High_ECPM);
  t.staticField("RewardVideo_Medium_Ecpm", &M::RewardVideo_Medium_Ecpm);
  t.staticField("RewardVideo_Low_Ecpm", &M::RewardVideo_Low_Ecpm);
  t.staticField("mediumECPM", &M::mediumECPM);
  t.staticField("lowEcpm", &M::lowEcpm);
  t.staticField("videomediumEcpm", &M::videomediumEcpm);
  t.staticField("videoLowEcpm", &M::videoLowEcpm);
  t.staticField("SmallBannerMediumECPM", &M::SmallBannerMediumECPM);
  t.staticField("SmallBannerLowEcpm", &M::SmallBannerLowEcpm);
  t.staticField("SmallAdaptivebannerMediumEcpm", &M::SmallAdaptivebannerMediumEcpm);
  t.staticField("SmallAdaptivebannerLowEcpm", &M::SmallAdaptivebannerLowEcpm);
  t.staticField("SmallsmartBannermediumEcpm", &M::SmallsmartBannermediumEcpm);
  t.staticField("SmallsmartBannerLowEcpm", &M::SmallsmartBannerLowEcpm);
  t.staticField("MediumbannerMediumEcpm", &M::MediumbannerMediumEcpm);
  t.staticField("MediumbannerLowEcpm", &M::MediumbannerLowEcpm);
  t.staticField("RewardVideoMediumECPM", &M::RewardVideoMediumECPM);
  t.staticField("RewardVideoLowECPM", &M::RewardVideoLowECPM);
  t.staticField("isSmallBannerLoaded", &M::isSmallBannerLoaded);
  t.staticField("isMediumBannerLoaded", &M::isMediumBannerLoaded);

  // Operations that can be called by name. Init and CreateAdsObjects are among them, so either can
  // run again after start-up, and the latter then replaces the current ad objects.
  t.op("Init", &M::Init);
  t.op("CreateAdsObjects", &M::CreateAdsObjects);
  t.op("MediationAdapterConsent", &M::MediationAdapterConsent);
  t.op("LoadSmallSmartBanner", &M::LoadSmallSmartBanner);
  t.op("ShowRewardedVideoBtnEvent", &M::ShowRewardedVideoBtnEvent);
  t.op("EventGiveReward", &M::EventGiveReward);
}
