// Opens an animation on request and reverses it by itself 3 seconds of real time later.
//
// The controller's boolean "reverseAnim" chooses the direction: false plays the opening, true
// plays it backwards. While an opening waits for its automatic reverse the toggle is busy and
// presses are ignored. A reverse from outside during the busy time ends it early; the next press
// then opens and reverses at once.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/world.h"

class AnimControl : public eng::Component {
 public:
  void onStart() override;
  void AnimPLay();
  void SetReverse();
  void DisAbleAnim();

  int openings() const { return temp; }
  bool busy() const { return abcd; }

 private:
  eng::Sequence autoReverse();
  eng::Handle<eng::Animator> anim;
  int temp = 0;       // openings since the last reset to 0
  bool abcd = false;  // busy: an opening waits for its automatic reverse
};
