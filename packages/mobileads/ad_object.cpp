/*
 * Carries the lifetime and load steps that ad objects share. Calls reach the SDK core through a
 * weak pointer, so they do nothing once the core is gone.
 */
#include "packages/mobileads/ad_object.h"

#include <stdexcept>

#include "packages/mobileads/mobile_ads.h"
#include "packages/mobileads/sdk_core.h"

namespace mobileads {

AdObject::AdObject(MobileAds& sdk, AdFormat format, std::string adUnitId)
    : core_(sdk.core()), format_(format), adUnitId_(std::move(adUnitId)) {}

void AdObject::destroy() {
  // The exchange lets one call through, even when several threads destroy the object at once.
  if (destroyed_.exchange(true)) return;
  loaded_ = false;
  if (auto c = core()) c->forget(*this);
}

void AdObject::requestLoad(const AdRequest& /*request*/) {
  if (destroyed_) return;
  if (auto c = core()) c->load(self());
}

std::shared_ptr<AdObject> AdObject::self() {
  // The lock fails while the constructor still runs, since no shared_ptr owns the object yet.
  auto s = weak_from_this().lock();
  if (!s)
    throw std::logic_error("an ad object must be owned by a std::shared_ptr (std::make_shared)");
  return s;
}

}  // namespace mobileads
