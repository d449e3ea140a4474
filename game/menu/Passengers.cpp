#include "game/menu/Passengers.h"

#include "game/menu/vehicles_selection.h"

void Passengers::onUpdate() {
  des = taxi_Des.at(static_cast<size_t>(vehicles_selection::counter));
  const eng::Vec3 target = des->position();
  eng::GameObject& self = gameObject();
  // Facing a point one stands on has no direction; keep the current heading then.
  if (target != self.position()) self.lookAt(target);
  self.moveTowards(target, kSpeed * world().time().deltaTime());
}

ENG_COMPONENT(Passengers) {
  t.field("des", &Passengers::des);
  t.field("taxi_Des", &Passengers::taxi_Des);
  t.check([](const Passengers& c, eng::CheckReport& r) {
    if (c.taxi_Des.empty()) r.fail("taxi_Des", "no boarding point");
  });
}
