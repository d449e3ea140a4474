// A world with the ads SDK on it, ticked in frames of a quarter second (exact in binary, so a
// latency of 0.5 s is exactly two frames).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "packages/mobileads/banner_view.h"
#include "packages/mobileads/interstitial_ad.h"
#include "packages/mobileads/mobile_ads.h"
#include "packages/mobileads/rewarded_ad.h"
#include "packages/mobileads/rewarded_interstitial_ad.h"

namespace adstest {

class AdsFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.25;

  void SetUp() override { sdk = std::make_unique<mobileads::MobileAds>(world, config()); }
  void TearDown() override { sdk.reset(); }
  virtual mobileads::NetworkConfig config() {
    mobileads::NetworkConfig c;
    c.latency = 0.5;
    return c;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.tick(kFrame);
  }
  mobileads::Simulation& sim() { return sdk->simulation(); }
  // Records an event as "<what>@<frame>"; handlers run on the SDK thread while the main thread
  // waits, so the plain vector is safe.
  auto recorder(std::string what) {
    return [this, what](mobileads::AdObject&, const auto&) { note(what); };
  }
  void note(const std::string& what) {
    log.push_back(what + "@" + std::to_string(world.time().frameCount()));
    if (std::this_thread::get_id() != sdk->sdkThreadId()) offThread.push_back(what);
  }

  eng::World world;
  std::unique_ptr<mobileads::MobileAds> sdk;
  std::vector<std::string> log;
  std::vector<std::string> offThread;  // events that were not delivered on the SDK thread
};

}  // namespace adstest
