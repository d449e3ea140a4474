/*
 * Drives an animation through one boolean parameter, with abcd blocking presses until a reverse
 * and temp counting openings. autoReverse and outside callers both finish through SetReverse, but
 * only the former resets temp.
 */
#include "game/cutscenes/AnimControl.h"

void AnimControl::onStart() {
  anim = gameObject().getComponent<eng::Animator>();
  // Kept off until the first AnimPLay, so nothing plays at start.
  anim->setEnabled(false);
}

void AnimControl::AnimPLay() {
  log("OpenAnim");
  if (abcd) return;
  ++temp;
  anim->setEnabled(true);
  anim->setBool("reverseAnim", false);
  eng::SequenceId reverse = startSequence(autoReverse());
  // Reached when an outside SetReverse left temp at 1 and a new press makes it 2. The new wait is
  // stopped, since the reverse happens here.
  if (temp >= 2) {
    temp = 0;
    stopSequence(reverse);
    SetReverse();
  }
}

eng::Sequence AnimControl::autoReverse() {
  abcd = true;
  co_await eng::waitRealSeconds(3);
  // Skipped if something else has already reversed the animation during the wait.
  if (!anim->getBool("reverseAnim")) {
    SetReverse();
    temp = 0;
  }
}

void AnimControl::SetReverse() {
  anim->setBool("reverseAnim", true);
  abcd = false;
}

void AnimControl::DisAbleAnim() {
  anim->setEnabled(false);
}

ENG_COMPONENT(AnimControl) {
  t.op("AnimPLay", &AnimControl::AnimPLay);
  t.op("SetReverse", &AnimControl::SetReverse);
  t.op("DisAbleAnim", &AnimControl::DisAbleAnim);
  t.check([](const AnimControl& c, eng::CheckReport& r) {
    r.require("anim", c.gameObject().getComponent<eng::Animator>() != nullptr);
  });
}
