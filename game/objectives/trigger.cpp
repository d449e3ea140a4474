#include "game/objectives/trigger.h"

#include "engine/physics/collider.h"
#include "engine/world/traffic.h"
#include "game/objectives/WheelRotation.h"
#include "packages/waypoints/path_follower.h"

namespace {
// The wheels of an object and of its active descendants.
void setWheels(eng::GameObject& o, bool enabled) {
  if (!o.activeInHierarchy()) return;
  for (WheelRotation* w : o.getComponents<WheelRotation>()) w->setEnabled(enabled);
  for (eng::GameObject* c : o.children()) setWheels(*c, enabled);
}
}  // namespace

void trigger::hold(eng::GameObject& car, bool held) {
  // A "car1" object without a follower has nothing to pause; its wheels are still switched.
  if (auto* f = car.getComponent<waypoints::PathFollower>()) {
    if (held)
      f->pause();
    else
      f->resume();
  }
  // A car of the city's traffic stands where it is the same way.
  if (auto* t = car.getComponent<eng::TrafficCar>()) t->hold(held);
  setWheels(car, !held);
}

void trigger::onTriggerStay(eng::Collider& other) {
  if (other.gameObject().compareTag("car1")) hold(other.gameObject(), true);
}

void trigger::onTriggerExit(eng::Collider& other) {
  if (other.gameObject().compareTag("car1")) hold(other.gameObject(), false);
}

ENG_COMPONENT(trigger) {
  t.check([](const trigger& c, eng::CheckReport& r) {
    bool volume = false;
    for (auto* col : c.gameObject().getComponents<eng::Collider>())
      volume = volume || col->isTrigger;
    if (!volume) r.fail("", "a traffic trigger needs a trigger volume on its object");
  });
}
