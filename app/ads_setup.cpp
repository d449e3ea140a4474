// Every world a program makes gets the analytics service and the ads SDK, its simulated network
// set from the data folder's ads_network.json and then the --ads-network option.
#include <filesystem>
#include <memory>

#include "app/program.h"
#include "engine/core/world.h"
#include "packages/analytics/analytics_service.h"
#include "packages/mobileads/mobile_ads.h"
#include "packages/mobileads/network_config.h"

namespace app {

namespace {

mobileads::NetworkConfig networkConfig(const ProgramOptions& o, eng::Console& console) {
  mobileads::NetworkConfig cfg;
  if (!o.dataDir.empty()) {
    const std::string path = o.dataDir + "/" + mobileads::NetworkConfig::kFileName;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      try {
        cfg = mobileads::loadNetworkFile(path);
      } catch (const std::exception& e) {
        console.error(std::string("ads network: ") + e.what() + " (the defaults are used)");
      }
    }
  }
  if (!o.adsNetwork.empty()) {
    try {
      mobileads::applyNetworkOption(cfg, o.adsNetwork);
    } catch (const std::exception& e) {
      console.error(std::string("ads network option: ") + e.what());
    }
  }
  return cfg;
}

const bool registered = [] {
  Program::addWorldSetup([](Program& program, eng::World& world) {
    world.ownService(
        std::make_unique<analytics::AnalyticsService>(world, program.options().dataDir));
    world.ownService(std::make_unique<mobileads::MobileAds>(
        world, networkConfig(program.options(), world.console())));
  });
  return true;
}();

}  // namespace

}  // namespace app
