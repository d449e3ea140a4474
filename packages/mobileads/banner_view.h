// A banner view: one ad unit, one size, a position on the screen. A new view is visible (it shows
// its ad once loaded); show, hide and setPosition only change where and whether it is drawn, and
// keep the loaded ad. onAdOpening and onAdClosed come when the player taps the banner and closes
// the page it opens; onPaidEvent comes once per loaded ad, when it is first on screen.
#pragma once

#include <atomic>

#include "packages/mobileads/ad_object.h"

namespace mobileads {

class BannerView : public AdObject {
 public:
  BannerView(MobileAds& sdk, std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView() override;

  void loadAd(const AdRequest& request);
  void show();
  void hide();
  void setPosition(AdPosition position);
  void destroy() override;

  bool isVisible() const { return visible_; }
  AdPosition position() const { return position_; }
  const AdSize& adSize() const { return size_; }
  // The size on the screen, with smart and adaptive sizes resolved.
  int widthInPixels() const;
  int heightInPixels() const;

  AdEvent<AdEventArgs> onAdLoaded;
  AdEvent<AdFailedToLoadEventArgs> onAdFailedToLoad;
  AdEvent<AdEventArgs> onAdOpening;
  AdEvent<AdEventArgs> onAdClosed;
  AdEvent<AdValueEventArgs> onPaidEvent;

 private:
  friend class detail::Core;
  void deliverLoaded() override;
  void deliverFailedToLoad(const LoadAdError& e) override { onAdFailedToLoad.raise(*this, {e}); }
  void deliverOpened() override { onAdOpening.raise(*this, {}); }
  void deliverClosed() override { onAdClosed.raise(*this, {}); }
  void deliverPaid(const AdValue& v) override { onPaidEvent.raise(*this, {v}); }

  AdSize size_;
  std::atomic<AdPosition> position_;
  std::atomic<bool> visible_{true};
  // The loaded ad has been on screen (its impression is paid).
  std::atomic<bool> impressionPaid_{false};
};

}  // namespace mobileads
