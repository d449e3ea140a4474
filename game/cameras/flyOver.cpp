/*
 * Moves the object along a straight line with eased timing, and re-aims it after each move because
 * the direction to the target depends on the new position.
 */
#include "game/cameras/flyOver.h"

#include <algorithm>

void flyOver::onEnable() {
  // Each showing starts again from the authored pose.
  if (!started_) from_ = gameObject().position();
  started_ = true;
  gameObject().setPosition(from_);
  elapsed_ = 0;
  if (auto* target = lookAt_.get()) gameObject().lookAt(target->position());
}

void flyOver::onUpdate() {
  elapsed_ += world().time().deltaTime();
  // A duration of zero or less jumps straight to the end. With 4 seconds, 1 second in gives s =
  // 0.25, which the next line eases to about 0.156.
  const float s = duration > 0 ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
  gameObject().setPosition(eng::lerp(from_, to, s * s * (3 - 2 * s)));
  if (auto* target = lookAt_.get()) gameObject().lookAt(target->position());
}

ENG_COMPONENT(flyOver) {
  t.field("to", &flyOver::to);
  t.field("lookAt_", &flyOver::lookAt_);
  t.field("duration", &flyOver::duration);
}
