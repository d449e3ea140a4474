/*
 * Carries an offer from the panel's appearance to its payout: onEnable resets it and requests both
 * formats, watch hands the ad a callback, and that callback ends in rewarded. The flag paid_ links
 * them, blocking further watching and paying until the next enable.
 */
#include "game/ads/rewardOffer.h"

#include "engine/core/registry.h"

void rewardOffer::onCreate() {
  mediationHandler = world().findFirstOfType<MediationHandler>();
}

void rewardOffer::onEnable() {
  paid_ = false;
  for (auto& o : hideAfter)
    if (o) o->setActive(true);
  if (noVideo) noVideo->setActive(false);
  if (MediationHandler* m = mediationHandler.get()) {
    m->LoadRewardedVideo();
    m->LoadRewardedInterstitial();
  }
}

void rewardOffer::watch() {
  MediationHandler* m = mediationHandler.get();
  if (paid_) return;
  // The ad may pay after this panel (or its scene) is gone: the callback checks first.
  eng::Handle<rewardOffer> self(this);
  // Captures the handle by value, because the callback can run long after watch has returned.
  auto pay = [self] {
    if (rewardOffer* o = self.get()) o->rewarded();
  };
  if (m && m->IsRewardedAdReady()) {
    log("offer: rewarded video");
    m->ShowRewardedVideo(pay);
  } else if (m && m->IsRewardedInterstitialAdReady()) {
    log("offer: rewarded interstitial");
    m->ShowRewardedInterstitialAd(pay);
  } else if (noVideo) {
    noVideo->setActive(true);
  }
}

void rewardOffer::rewarded() {
  // A callback that arrives while the panel is inactive pays nothing and leaves paid_ false.
  if (paid_ || !isActiveAndEnabled()) return;
  // Set before the bindings run, so a binding that leads back to watch or rewarded finds the offer
  // already paid.
  paid_ = true;
  log("offer: reward paid");
  eng::runBindings(world(), onReward, nullptr, gameObject().path());
  for (auto& o : hideAfter)
    if (o) o->setActive(false);
}

ENG_COMPONENT(rewardOffer) {
  t.field("onReward", &rewardOffer::onReward);
  t.field("hideAfter", &rewardOffer::hideAfter);
  t.field("noVideo", &rewardOffer::noVideo);
  t.field("mediationHandler", &rewardOffer::mediationHandler);
  t.op("watch", &rewardOffer::watch);
  t.check([](const rewardOffer& c, eng::CheckReport& r) {
    if (c.onReward.empty()) r.fail("onReward", "an offer pays something");
    eng::checkBindings(c.onReward, "onReward", r);
  });
}
