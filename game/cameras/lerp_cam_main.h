// The showroom camera: glides from a start pose to the current viewpoint, steps through the
// viewpoints (wrapping at both ends), shows one panel at a time, and raises an item's stats for
// 500 of the stored "score".
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

class lerp_cam_main : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;
  float transitionDuration = 1;
  std::vector<Obj> target;  // viewpoints, in order
  std::vector<Obj> horsePnl;
  std::vector<Obj> horses;  // one item per viewpoint
  Obj initialPos;
  Obj lerpCam;
  Obj notCoins;
  // Kept for the scene; not read.
  float t_ = 0, time = 0, time1 = 0;
  Obj btnPlay, btnBuy;

  static bool isLerp;
  static int i;
  static eng::Handle<lerp_cam_main> instance;

  static constexpr int kUpgradeCost = 500;

  void onStart() override;
  void onUpdate() override;
  eng::Sequence Transition();

  void LerpNext();
  void LerpPreviouse();
  void ChangeIndex() { i = 0; }
  void ResetPanals();
  void Armor();
  void Pluse(const std::string& btn);
  void Buy() {}
  void ResetPnl() {}
};
