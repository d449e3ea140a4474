/*
 * Keeps a banner's visibility and position locally and hands loading, size resolution and
 * drawing-related notices to the SDK core. The view registers with the core for its whole life.
 */
#include "packages/mobileads/banner_view.h"

#include "packages/mobileads/sdk_core.h"

namespace mobileads {

BannerView::BannerView(MobileAds& sdk, std::string adUnitId, AdSize size, AdPosition position)
    : AdObject(sdk, AdFormat::Banner, std::move(adUnitId)), size_(size), position_(position) {
  // A raw pointer is passed because self() would throw inside a constructor; the destructor must
  // therefore unregister it.
  if (auto c = core()) c->addBanner(this);
}

BannerView::~BannerView() {
  if (auto c = core()) c->removeBanner(this);
}

void BannerView::loadAd(const AdRequest& request) {
  requestLoad(request);
}

void BannerView::show() {
  if (isDestroyed()) return;
  visible_ = true;
  if (auto c = core()) c->bannerBecameVisible(std::static_pointer_cast<BannerView>(self()));
}

void BannerView::hide() {
  visible_ = false;
}

void BannerView::setPosition(AdPosition position) {
  if (!isDestroyed()) position_ = position;
}

void BannerView::destroy() {
  visible_ = false;
  AdObject::destroy();
}

int BannerView::widthInPixels() const {
  int w = 0, h = 0;
  if (auto c = core()) c->resolveSize(size_, w, h);
  return w;
}

int BannerView::heightInPixels() const {
  int w = 0, h = 0;
  if (auto c = core()) c->resolveSize(size_, w, h);
  return h;
}

void BannerView::deliverLoaded() {
  onAdLoaded.raise(*this, {});
  // A banner that loads while hidden is not paid here. The exchange keeps a second caller from
  // paying the same impression.
  if (visible_ && !impressionPaid_.exchange(true)) deliverPaid(AdValue{1000, "USD"});
}

}  // namespace mobileads
