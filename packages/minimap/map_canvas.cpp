/*
 * Projects the scene's markers onto a round map centred on the tracked player. The player is
 * settled once, at creation; after that the marker list is rebuilt from scratch in each late
 * update, with toMap() doing the conversion.
 */
#include "packages/minimap/map_canvas.h"

#include <cmath>

#include "packages/minimap/map_marker.h"

namespace minimap {

// Shared by all canvases. Being a local static, it is constructed on first use, so a source can be
// installed even during static initialisation. It must be in place before a canvas is created.
std::function<int()>& MapCanvas::fleetIndexSource() {
  static std::function<int()> source;
  return source;
}

void MapCanvas::setFleetIndexSource(std::function<int()> source) {
  fleetIndexSource() = std::move(source);
}

void MapCanvas::onCreate() {
  if (!player) {
    log("MapCanvas: no player transform assigned");
    setEnabled(false);
    return;
  }
  if (!players.empty() && fleetIndexSource()) {
    // An index outside the list aborts creation here (one console line); the scene is authored
    // with an entry for every fleet position.
    int index = fleetIndexSource()();
    // A negative index turns into a huge size_t, so at() throws for it as well.
    player = &players.at(static_cast<size_t>(index)).deref();
  }
}

// Height is ignored. On false, x and y are left untouched.
bool MapCanvas::toMap(eng::Vec3 world, float& x, float& y) const {
  const eng::GameObject* p = player.get();
  if (!p) return false;
  eng::Vec3 d = world - p->position();
  if (!rotateWithPlayer) {
    x = d.x / range;
    y = d.z / range;
    return true;
  }
  float yaw = p->eulerAngles().y * eng::kDegToRad;
  // At yaw 90, forward is +x: with range 100, a point 50 m along +x maps to (0, 0.5), straight
  // ahead.
  eng::Vec3 fwd{std::sin(yaw), 0, std::cos(yaw)};
  eng::Vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
  x = eng::dot(d, right) / range;
  y = eng::dot(d, fwd) / range;
  return true;
}

void MapCanvas::onLateUpdate() {
  markers_.clear();
  if (!player) return;
  for (MapMarker* m : world().findAllOfType<MapMarker>()) {
    if (!m->isActiveAndEnabled()) continue;
    MarkerView v;
    v.object = &m->gameObject();
    v.icon = m->icon;
    toMap(m->gameObject().position(), v.x, v.y);
    float r = std::sqrt(v.x * v.x + v.y * v.y);
    v.inRange = r <= 1;
    if (!v.inRange) {
      if (!m->clampToEdge) continue;
      // Pulls the marker to the rim along its bearing: (1.5, 2) has r = 2.5 and becomes (0.6,
      // 0.8). `inRange` stays false.
      v.x /= r;
      v.y /= r;
    }
    markers_.push_back(std::move(v));
  }
}

}  // namespace minimap

ENG_COMPONENT_NAMED(minimap::MapCanvas, "MapCanvas") {
  t.field("player", &minimap::MapCanvas::player);
  t.field("players", &minimap::MapCanvas::players);
  t.field("range", &minimap::MapCanvas::range);
  t.field("rotateWithPlayer", &minimap::MapCanvas::rotateWithPlayer);
  t.check([](const minimap::MapCanvas& c, eng::CheckReport& r) {
    r.require("player", static_cast<bool>(c.player));
    // Written as a negation so that NaN fails too.
    if (!(c.range > 0)) r.fail("range", "the map's range must be positive");
    for (size_t i = 0; i < c.players.size(); ++i)
      if (!c.players[i]) r.fail("players", "entry " + std::to_string(i) + " is not set");
  });
}
