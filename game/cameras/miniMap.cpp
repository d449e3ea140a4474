/*
 * Keeps an object above the player's vehicle and rebuilds a list of map dots after it each frame.
 * The dots are gathered in world space from the running route and the traffic signals, projected
 * through the map camera by place(), and stored as screen fractions. show() then matches a pool of
 * circle images to that list, so a dot missing from this frame's list disappears. Route samples
 * are cached between frames, while the split into bright and faint is worked out anew.
 */
#include "game/cameras/miniMap.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_placement.h"
#include "engine/world/city_world.h"
#include "engine/world/traffic.h"
#include "game/level/LevelRoute.h"
#include "game/menu/vehicles_selection.h"
#include "packages/minimap/map_canvas.h"

namespace {

struct DotLook {
  eng::Color color;
  float size;  // canvas units
};

DotLook lookOf(miniMap::DotKind k) {
  switch (k) {
    case miniMap::DotKind::Route:
      return {{1, 1, 1, 0.45f}, 7};
    case miniMap::DotKind::RouteAhead:
      return {{0.15f, 0.55f, 1, 1}, 11};
    case miniMap::DotKind::SignalRed:
      return {{0.95f, 0.12f, 0.1f, 1}, 14};
    case miniMap::DotKind::SignalAmber:
      return {{1, 0.72f, 0.05f, 1}, 14};
    case miniMap::DotKind::SignalGreen:
      return {{0.1f, 0.9f, 0.3f, 1}, 14};
  }
  return {{1, 1, 1, 1}, 8};
}

// Length on the ground plane; differences in height are ignored.
float flat(eng::Vec3 d) {
  return std::sqrt(d.x * d.x + d.z * d.z);
}

}  // namespace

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
  if (!p) {
    // Showing an empty list switches off the dots left from earlier frames.
    dots_.clear();
    show();
    return;
  }
  eng::GameObject& self = gameObject();
  eng::Vec3 pp = p->position();
  // Follows in x and z alone, so the object's own height is kept.
  self.setPosition({pp.x, self.position().y, pp.z});
  self.setEulerAngles({90, p->eulerAngles().y, 0});
  overlay(*p);
}

eng::Camera* miniMap::mapCamera() const {
  // The camera that covers part of the screen: beside this object, else anywhere in the scene.
  auto partial = [](eng::Camera* c) {
    return c && c->isActiveAndEnabled() && (c->viewport.width < 1 || c->viewport.height < 1);
  };
  // The parent's children include this object, so a suitable camera on it is found here too.
  if (const eng::GameObject* parent = gameObject().parent())
    for (eng::GameObject* o : parent->children())
      if (auto* c = o->getComponent<eng::Camera>(); partial(c)) return c;
  for (eng::Camera* c : world().findAllOfType<eng::Camera>())
    if (partial(c)) return c;
  return nullptr;
}

void miniMap::overlay(const eng::GameObject& player) {
  dots_.clear();
  const eng::Camera* cam = mapCamera();
  if (cam) {
    // The route goes first, so signals get only the room it leaves under kMaxDots.
    if (const LevelRoute* route = LevelRoute::running(world())) addRoute(*route, player, *cam);
    addSignals(player, *cam);
  }
  show();
}

bool miniMap::place(DotKind kind, eng::Vec3 at, const eng::Camera& cam) {
  // False means the list is full. A point behind the camera, or within 2% of the picture's edge,
  // is dropped but still returns true.
  if (dots_.size() >= kMaxDots) return false;
  const eng::Vec3 v = cam.worldToViewportPoint(at);
  if (v.z <= 0 || v.x < 0.02f || v.x > 0.98f || v.y < 0.02f || v.y > 0.98f) return true;
  const eng::ViewportRect& r = cam.viewport;
  // Turns a fraction of the camera's picture into a fraction of the screen: with r.x = 0.7 and
  // width 0.3, v.x = 0.5 lands at 0.85.
  dots_.push_back({kind, at, r.x + v.x * r.width, r.y + v.y * r.height});
  return true;
}

void miniMap::addRoute(const LevelRoute& route, const eng::GameObject& player,
                       const eng::Camera& cam) {
  // Resampled only when the route object or its number of points changes; points moved in place
  // keep the old samples.
  if (sampled_.get() != &route || sampledPoints_ != route.points.size()) {
    sampled_ = const_cast<LevelRoute*>(&route);
    sampledPoints_ = route.points.size();
    samples_.clear();
    // Makes the next leg in play count as new, so legPoint_ from the old route is not reused.
    leg_ = -1;
    float walked = 0;  // metres from the start to point i
    float next = 0;    // metres from the start to the next sample
    for (size_t i = 0; i + 1 < route.points.size(); ++i) {
      const eng::Vec3 a = route.points[i], b = route.points[i + 1];
      const float len = flat(b - a);
      // next carries over from segment to segment, which keeps the spacing even across corners:
      // segments of 3 m and 4 m get samples at 0, 2, 4 and 6 m. A zero-length segment is skipped,
      // avoiding a division by zero.
      for (; next <= walked + len && len > 0; next += kRouteSpacing)
        samples_.push_back({a + (b - a) * ((next - walked) / len), next});
      walked += len;
    }
  }
  // The leg in play from where the vehicle is on it to its end is the way to go.
  const int leg = route.currentLeg();
  if (leg != leg_) leg_ = leg, legPoint_ = 0;
  // An empty interval: with no leg in play, no sample lies between 1 and 0, so the whole route is
  // drawn faint.
  float from = 1, to = 0;  // metres from the start; none
  if (leg >= 0) {
    const auto k = static_cast<size_t>(leg);
    const LevelRoute::Progress at = route.progressOn(k, player.position(), legPoint_);
    // Handed back to progressOn on the next frame, until a change of leg resets it to 0.
    legPoint_ = at.point;
    size_t first = 0, last = 0;
    route.legRange(k, first, last);
    from = route.lengthBetween(0, at.point) + at.into;
    to = route.lengthBetween(0, last);
  }
  const eng::Vec3 lift(0, 0.5f, 0);  // above the road, so the dot's point is not under it
  // This test is the exact opposite of the one in the second loop, so each sample is offered once,
  // as faint or as bright.
  for (const auto& [p, along] : samples_)
    if (along < from || along > to) place(DotKind::Route, p + lift, cam);
  for (const auto& [p, along] : samples_)
    if (along >= from && along <= to) place(DotKind::RouteAhead, p + lift, cam);
}

void miniMap::addSignals(const eng::GameObject& player, const eng::Camera& cam) {
  for (eng::Traffic* t : world().findAllOfType<eng::Traffic>()) {
    const eng::city::TrafficSim* sim = t->isActiveAndEnabled() ? t->sim() : nullptr;
    if (!sim) continue;
    const auto* city = t->gameObject().getComponent<eng::CityWorld>();
    for (const eng::city::Lane& lane : sim->lanes().lanes()) {
      // Connector lanes are left out, and a lane needs two points to give the direction for
      // stepping back.
      if (lane.connector() || lane.points.size() < 2) continue;
      const eng::city::SignalLight light = sim->lightAt(lane.id);
      if (light == eng::city::SignalLight::None) continue;
      // A little back from the lane's end, where its stop line is.
      const eng::Vec3 end = lane.points.back(), before = lane.points[lane.points.size() - 2];
      const float len = flat(end - before);
      // If the last segment runs from 90 to 100 m, the dot goes at 97. A segment of 3 m or less
      // uses its starting point, so the dot never overshoots it.
      eng::Vec3 at = len > 3 ? end + (before - end) * (3 / len) : before;
      // Lane points are local to the city object, so they are converted before the range test
      // against the vehicle's world position.
      if (city) at = city->gameObject().transformPoint(at);
      if (flat(at - player.position()) > kSignalRange) continue;
      place(light == eng::city::SignalLight::Red     ? DotKind::SignalRed
            : light == eng::city::SignalLight::Amber ? DotKind::SignalAmber
                                                     : DotKind::SignalGreen,
            at + eng::Vec3(0, 0.5f, 0), cam);
    }
  }
}

void miniMap::show() {
  // Nothing to draw and nothing to hide, so no layer is created yet.
  if (dots_.empty() && pool_.empty()) return;
  if (!layer_) {
    auto* canvas = world().findFirstOfType<minimap::MapCanvas>();
    if (!canvas) return;
    eng::GameObject& layer = world().createObject("Map dots", &canvas->gameObject());
    auto& place = layer.addComponent<eng::RectPlacement>();
    // Anchors from 0 to 1 with zero size stretch the layer over its parent, so the dots' anchors
    // can be plain fractions.
    place.anchorMin = {0, 0, 0};
    place.anchorMax = {1, 1, 0};
    place.size = {0, 0, 0};
    layer_ = &layer;
  }
  for (size_t i = 0; i < dots_.size(); ++i) {
    // The pool grows by one when the dots outnumber it and never shrinks; spare images are
    // switched off below and reused later.
    if (i == pool_.size()) {
      eng::GameObject& o = world().createObject("Dot " + std::to_string(i + 1), layer_.get());
      o.addComponent<eng::RectPlacement>();
      o.addComponent<eng::Image>().sprite = "circle";
      pool_.push_back(&o);
    }
    eng::GameObject* o = pool_[i].get();
    // A pooled image may have been destroyed; its slot stays and is skipped.
    if (!o) continue;
    const DotLook look = lookOf(dots_[i].kind);
    auto* r = o->getComponent<eng::RectPlacement>();
    r->anchorMin = r->anchorMax = {dots_[i].x, dots_[i].y, 0};
    r->offset = {0, 0, 0};
    r->size = {look.size, look.size, 0};
    o->getComponent<eng::Image>()->color = look.color;
    if (!o->activeSelf()) o->setActive(true);
  }
  for (size_t i = dots_.size(); i < pool_.size(); ++i)
    if (eng::GameObject* o = pool_[i].get(); o && o->activeSelf()) o->setActive(false);
}

ENG_COMPONENT(miniMap) {
  t.field("Player", &miniMap::Player);
  t.op("AssignPlayer", &miniMap::AssignPlayer);
}

namespace {
// The map canvas tracks the bus of the chosen fleet position, from its `players` list.
const bool kFleetSource = [] {
  // Registration happens during static initialization, and kFleetSource exists only for that
  // effect. The lambda reads the counter at each call, so a later choice needs no new
  // registration.
  minimap::MapCanvas::setFleetIndexSource([] { return vehicles_selection::counter; });
  return true;
}();
}  // namespace
