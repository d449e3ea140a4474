// A rewarded offer on a panel ("double coins: watch a video"). Its control calls `watch`: the
// rewarded video is shown when one is ready, else the rewarded interstitial, else the panel's
// "no video" note. When the ad pays, `onReward` runs (the reward itself, e.g. the level reward
// once more) and the `hideAfter` objects (the offer's control) go away, so each showing of the
// panel pays at most once. The offer asks the ads layer for both formats when it appears.
#pragma once

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui_binding.h"
#include "game/ads/MediationHandler.h"

class rewardOffer : public eng::Component {
 public:
  std::vector<eng::UiBinding> onReward;
  std::vector<eng::Handle<eng::GameObject>> hideAfter;
  eng::Handle<eng::GameObject> noVideo;  // optional: shown when no rewarded ad is ready
  eng::Handle<MediationHandler> mediationHandler;

  void onCreate() override;
  void onEnable() override;
  void watch();
  // The ad has paid: the reward, once per showing of the panel.
  void rewarded();

 private:
  bool paid_ = false;
};
