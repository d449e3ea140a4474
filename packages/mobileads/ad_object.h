// The base of every ad object (interstitial, rewarded, rewarded interstitial, banner view).
//
// Ad objects are owned by std::shared_ptr (create them with std::make_shared): the SDK keeps an
// object alive while it still owes it an event, so an object that the game drops after a load
// still delivers that load's outcome. destroy() ends that: no event is delivered for a destroyed
// object, and loads and shows on it do nothing.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "packages/mobileads/ad_event.h"
#include "packages/mobileads/ad_types.h"

namespace mobileads {

class MobileAds;
namespace detail {
class Core;
}

class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  virtual ~AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  AdFormat format() const { return format_; }
  const std::string& adUnitId() const { return adUnitId_; }
  // Set by the SDK when an ad has loaded, before the loaded event; cleared by a new load request
  // and once the ad has been shown (a full-screen ad shows once).
  bool isLoaded() const { return loaded_; }
  bool isDestroyed() const { return destroyed_; }
  virtual void destroy();

 protected:
  AdObject(MobileAds& sdk, AdFormat format, std::string adUnitId);
  // Asks the network for an ad; the outcome arrives as deliverLoaded or deliverFailedToLoad.
  void requestLoad(const AdRequest& request);
  std::shared_ptr<detail::Core> core() const { return core_.lock(); }
  std::shared_ptr<AdObject> self();

 private:
  friend class detail::Core;
  // The SDK side: called on the SDK thread, each raises the object's own event.
  virtual void deliverLoaded() = 0;
  virtual void deliverFailedToLoad(const LoadAdError& error) = 0;
  virtual void deliverOpened() {}
  virtual void deliverClosed() {}
  virtual void deliverFailedToShow(const AdError& /*error*/) {}
  virtual void deliverReward(const Reward& /*reward*/) {}
  virtual void deliverPaid(const AdValue& /*value*/) {}

  std::weak_ptr<detail::Core> core_;
  AdFormat format_;
  std::string adUnitId_;
  std::atomic<bool> loaded_{false};
  std::atomic<bool> destroyed_{false};
};

}  // namespace mobileads
