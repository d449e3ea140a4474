// The ad manager on a world with the platform services, the analytics service and the ads SDK,
// ticked in frames of a quarter second (a 0.5 s latency is exactly two frames). Every ad unit id
// names its format and tier ("iad-H", "banner-M", "rad-L", "riad"), so fill rules and request
// lists read plainly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "game/ads/AdmobAdsManager.h"
#include "packages/analytics/analytics_service.h"
#include "packages/mobileads/mobile_ads.h"

namespace adstest {

inline AdmobId unitIds(const std::string& prefix = "") {
  AdmobId id;
  id.ADMOB_APP_ID = prefix + "app";
  id.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM = prefix + "iad-H";
  id.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM = prefix + "iad-M";
  id.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM = prefix + "iad-L";
  id.ADMOB_VIDEO_AD_ID_HIGH_ECPM = prefix + "vad-H";
  id.ADMOB_VIDEO_AD_ID_MEDIUM_ECPM = prefix + "vad-M";
  id.ADMOB_VIDEO_AD_ID_LOW_ECPM = prefix + "vad-L";
  id.ADMOB_BANNER_AD_ID_HIGH__ECPM = prefix + "banner-H";
  id.ADMOB_BANNER_AD_ID_MEDIUM__ECPM = prefix + "banner-M";
  id.ADMOB_BANNER_AD_ID_LOW__ECPM = prefix + "banner-L";
  id.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM = prefix + "mbanner-H";
  id.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM = prefix + "mbanner-M";
  id.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM = prefix + "mbanner-L";
  id.ADMOB_REWARDED_AD_ID_High_ECPM = prefix + "rad-H";
  id.ADMOB_REWARDED_AD_ID_Medium_ECPM = prefix + "rad-M";
  id.ADMOB_REWARDED_AD_ID_Low_ECPM = prefix + "rad-L";
  id.ADMOB_REWARDED_INTERSTITIAL_AD_ID = prefix + "riad";
  return id;
}

class AdmobFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.25;

  AdmobFixture() {
    eng::TypeRegistry::global().resetStatics();
    services = &eng::PlatformServices::install(world, "");
    world.setService<analytics::AnalyticsService>(&analytics);
    mobileads::NetworkConfig cfg;
    cfg.latency = 0.5;
    sdk = std::make_unique<mobileads::MobileAds>(world, cfg);
    services->device.setSystemMemoryMB(2048);
  }
  ~AdmobFixture() override { sdk.reset(); }

  // A manager as a scene holds it: fields set before the object becomes active.
  AdmobAdsManager& addManager(const std::string& name = "AdmobManager") {
    auto& obj = world.createObject(name);
    obj.setActive(false);
    auto& m = obj.addComponent<AdmobAdsManager>();
    m.AndroidAdmob_ID = unitIds();
    m.TestAdmob_ID = unitIds("test-");
    obj.setActive(true);
    return m;
  }
  // Creates the manager and runs until its start-up loads have had their outcome.
  AdmobAdsManager& startManager() {
    AdmobAdsManager& m = addManager();
    frames(4);
    return m;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.tick(kFrame);
  }
  mobileads::Simulation& sim() { return sdk->simulation(); }

  // Console lines that contain `part`, in order.
  std::vector<std::string> lines(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& l : const_cast<eng::World&>(world).console().lines())
      if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
  }
  // Console lines written from now on.
  void markConsole() { consoleMark = world.console().size(); }
  std::vector<std::string> linesSinceMark(const std::string& part = "") const {
    std::vector<std::string> out;
    const auto& all = const_cast<eng::World&>(world).console().lines();
    for (size_t i = consoleMark; i < all.size(); ++i)
      if (all[i].find(part) != std::string::npos) out.push_back(all[i]);
    return out;
  }
  // Load requests of a format, by unit id.
  std::vector<std::string> requestedUnits(const std::string& part = "") const {
    std::vector<std::string> out;
    for (const auto& r : sdk->simulation().requests())
      if (r.adUnitId.find(part) != std::string::npos) out.push_back(r.adUnitId);
    return out;
  }
  std::vector<std::string> eventNames() const {
    std::vector<std::string> out;
    for (const auto& e : analytics.events()) out.push_back(e.name);
    return out;
  }
  std::string openUnit() const {
    auto open = sdk->simulation().openAd();
    return open ? open->adUnitId : "none";
  }

  eng::World world;
  eng::PlatformServices* services = nullptr;
  analytics::AnalyticsService analytics{world, ""};
  std::unique_ptr<mobileads::MobileAds> sdk;
  size_t consoleMark = 0;
};

}  // namespace adstest
