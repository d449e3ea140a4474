/*
 * Ties the SDK core to a world: construction starts its thread, hooks its delivery into the frame
 * and publishes the service, and destruction undoes the thread and the service.
 */
#include "packages/mobileads/mobile_ads.h"

#include "engine/core/world.h"
#include "packages/mobileads/sdk_core.h"

namespace mobileads {

// simulation_ is built from core_, so the class must keep declaring core_ first.
MobileAds::MobileAds(eng::World& world, NetworkConfig config)
    : world_(world),
      core_(std::make_shared<detail::Core>(world, std::move(config))),
      simulation_(core_) {
  core_->startThread();
  // The hook stays in the world after this object dies; a weak pointer makes it do nothing then.
  std::weak_ptr<detail::Core> weak = core_;
  world.addAfterUpdateHook([weak] {
    if (auto c = weak.lock()) c->afterUpdate();
  });
  world.setService<MobileAds>(this);
}

MobileAds::~MobileAds() {
  core_->stopThread();
  if (world_.service<MobileAds>() == this) world_.setService<MobileAds>(nullptr);
}

void MobileAds::initialize(std::function<void(const InitializationStatus&)> onComplete) {
  core_->initialize(std::move(onComplete));
}

bool MobileAds::isInitialized() const {
  return core_->initialized();
}

EventExecutor& MobileAds::eventExecutor() {
  return core_->executor;
}

std::thread::id MobileAds::sdkThreadId() const {
  return core_->sdkThreadId();
}

}  // namespace mobileads
