/*
 * Forwards the simulated network settings and player actions to the shared core, which does the
 * locking and queues the resulting events, so a true result means an event was scheduled, not yet
 * delivered.
 */
#include "packages/mobileads/simulation.h"

#include <cmath>

#include "packages/mobileads/banner_view.h"

namespace mobileads {

NetworkConfig Simulation::config() const {
  return core_->config();
}
void Simulation::setConfig(NetworkConfig config) {
  core_->setConfig(std::move(config));
}

void Simulation::setFill(const std::string& pattern, bool fill) {
  // editConfig() holds the core's lock for the whole change; config() followed by setConfig()
  // could lose an edit made in between.
  core_->editConfig([&](NetworkConfig& c) { c.setFill(pattern, fill); });
}

void Simulation::setLatency(double seconds) {
  // Checked before the edit, so a bad value leaves the config as it was; 0 is accepted.
  if (!std::isfinite(seconds) || seconds < 0)
    throw NetworkConfigError("ads latency: a number of seconds >= 0 is needed");
  core_->editConfig([&](NetworkConfig& c) { c.latency = seconds; });
}

void Simulation::setAdapters(std::vector<InitializationStatus::Entry> adapters) {
  core_->editConfig([&](NetworkConfig& c) { c.adapters = std::move(adapters); });
}

std::vector<AdRequestRecord> Simulation::requests() const {
  return core_->requests();
}
void Simulation::clearRequests() {
  core_->clearRequests();
}
size_t Simulation::pendingCallbacks() const {
  return core_->pendingItems();
}

bool Simulation::close() {
  return core_->close();
}
bool Simulation::reward() {
  return core_->reward();
}
bool Simulation::failShow() {
  return core_->failShow();
}
bool Simulation::clickBanner(const std::shared_ptr<BannerView>& view) {
  return core_->clickBanner(view);
}

std::optional<OpenAd> Simulation::openAd() const {
  return core_->openAd();
}
std::vector<BannerState> Simulation::visibleBanners() const {
  return core_->visibleBanners();
}

}  // namespace mobileads
