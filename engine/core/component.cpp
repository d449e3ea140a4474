/*
 * Passes a component's requests for activation, delayed calls and sequences on to its World, which
 * carries them out; the component itself keeps the flags that decide which call is needed.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace eng {

World& Component::world() const { return object_->world(); }

const std::string& Component::typeName() const {
  // Static, so the returned reference stays valid for a component without a registered type.
  static const std::string unnamed;
  return type_ ? type_->name() : unnamed;
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is already stored, so on an inactive object the change is recorded without
  // running callbacks.
  if (!object_ || !object_->activeInHierarchy()) return;
  World& w = world();
  if (enabled) {
    if (!created_) w.activateComponent(*this);  // creation, then enable
    else w.enableComponent(*this);
  } else {
    w.disableComponent(*this);
  }
}

void Component::invoke(std::string_view op, double seconds) { invoke(op, seconds, {}); }

void Component::invoke(std::string_view op, double seconds, const FieldValue& arg) {
  world().scheduleCall(*this, op, seconds, arg);
}

SequenceId Component::startSequence(Sequence sequence) {
  return world().startSequence(*this, std::move(sequence));
}

void Component::stopSequence(SequenceId id) {
  // Only flags the sequence and leaves the list intact; an id owned by another component has no
  // effect.
  for (auto& s : world().sequences_)
    if (s->id == id && s->owner == this) s->stopRequested = true;
}

void Component::stopAllSequences() { world().stopSequencesOf(*this); }

void Component::log(std::string_view line) const { object_->world().console().log(line); }

}  // namespace eng
