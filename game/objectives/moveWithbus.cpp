/*
 * Copies x, z and yaw from the tagged vehicle on every update.
 */
#include "game/objectives/moveWithbus.h"

void moveWithbus::onStart() {
  invoke("AssignPlayer", 1);
}

void moveWithbus::AssignPlayer() {
  bus = world().findWithTag("Player");
}

void moveWithbus::onUpdate() {
  // Until AssignPlayer has found a vehicle, or once that vehicle is gone, the object stays where
  // it is.
  const eng::GameObject* b = bus.get();
  if (!b) return;
  eng::GameObject& self = gameObject();
  eng::Vec3 bp = b->position();
  self.setPosition({bp.x, self.position().y, bp.z});
  eng::Vec3 own = self.eulerAngles();
  self.setEulerAngles({own.x, b->eulerAngles().y, own.z});
}

ENG_COMPONENT(moveWithbus) {
  t.op("AssignPlayer", &moveWithbus::AssignPlayer);
}
