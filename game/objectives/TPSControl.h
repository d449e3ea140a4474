// The axe-wielding character. CutTree plays the chopping animation and opens the cutting window:
// it is kept open at 0.7 s ("set cut on now") and closed at 1.1 s of game time. The window is one
// flag shared by every character and every blade.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/world.h"

class TPSControl : public eng::Component {
 public:
  static bool cuttingDone;

  void onStart() override;
  void CutTree();
  void SetCut();
  void ReSetCut();
  void StopCutting();

 private:
  eng::Handle<eng::Animator> animComp;
};
