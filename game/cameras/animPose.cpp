/*
 * Moves the object between the local pose it has at start, taken as closed, and the open pose. The
 * animator on the same object decides the way: enabled with "reverseAnim" false opens, anything
 * else closes. openness_ holds the progress from 0 to 1, so a change midway carries on from the
 * current pose.
 */
#include "game/cameras/animPose.h"

#include <algorithm>

#include "engine/animation/animator.h"

void animPose::onStart() {
  closedPosition_ = gameObject().localPosition();
  closedRotation_ = gameObject().localRotation();
}

void animPose::onUpdate() {
  auto* anim = gameObject().getComponent<eng::Animator>();
  const bool opening = anim && anim->enabled() && !anim->getBool("reverseAnim");
  // With `seconds` at 2, a frame of 0.1 s gives a step of 0.05; zero or less completes the move in
  // one frame.
  const float step = seconds > 0 ? world().time().deltaTime() / seconds : 1.0f;
  openness_ = std::clamp(openness_ + (opening ? step : -step), 0.0f, 1.0f);
  gameObject().setLocalPosition(eng::lerp(closedPosition_, openPosition, openness_));
  gameObject().setLocalRotation(
      eng::slerp(closedRotation_, eng::Quat::euler(openAngles), openness_));
}

ENG_COMPONENT(animPose) {
  t.field("openPosition", &animPose::openPosition);
  t.field("openAngles", &animPose::openAngles);
  t.field("seconds", &animPose::seconds);
  t.check([](const animPose& c, eng::CheckReport& r) {
    r.require("openPosition", c.gameObject().getComponent<eng::Animator>() != nullptr);
  });
}
