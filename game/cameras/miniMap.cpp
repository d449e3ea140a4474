#include "game/cameras/miniMap.h"

#include "game/menu/vehicles_selection.h"
#include "packages/minimap/map_canvas.h"

void miniMap::onStart() {
  invoke("AssignPlayer", 1);
}

void miniMap::AssignPlayer() {
  Player = world().findWithTag("Player");
  // A level that opens with a scene hands over its vehicle later: look again a second later.
  if (!Player) invoke("AssignPlayer", 1);
}

void miniMap::onLateUpdate() {
  const eng::GameObject* p = Player.get();
  if (!p) return;
  eng::GameObject& self = gameObject();
  eng::Vec3 pp = p->position();
  self.setPosition({pp.x, self.position().y, pp.z});
  self.setEulerAngles({90, p->eulerAngles().y, 0});
}

ENG_COMPONENT(miniMap) {
  t.field("Player", &miniMap::Player);
  t.op("AssignPlayer", &miniMap::AssignPlayer);
}

namespace {
// The map canvas tracks the bus of the chosen fleet position, from its `players` list.
const bool kFleetSource = [] {
  minimap::MapCanvas::setFleetIndexSource([] { return vehicles_selection::counter; });
  return true;
}();
}  // namespace
