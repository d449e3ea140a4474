/*
 * Keeps a crowd of figures strolling along the city's sidewalks. At start it turns each suitable
 * road segment in the district into one walkable stretch per side, then scatters walkers over the
 * stretches at random, outside the main camera's view. Every frame a walker either advances along
 * its stretch or cuts straight across to another one, chosen when it reaches an end. Walkers refer
 * to stretches by index in `sidewalks_`, so that list must keep its order once they exist.
 */
#include "game/traffic/sidewalk_walkers.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/world/city_world.h"

namespace {

bool inDistrict(const eng::city::CityData& c, const std::string& name, eng::Vec3 p) {
  if (name.empty()) return true;
  for (const auto& d : c.districts)
    if ((d.name == name || d.kind == name) && p.x >= d.minX && p.x <= d.maxX && p.z >= d.minZ &&
        p.z <= d.maxZ)
      return true;
  return false;
}

// Tests a point one unit above the feet and allows a tenth of the viewport extra on each side, so
// people just off the screen's edge count as seen. Without a camera nothing is in view.
bool inView(const eng::World& w, eng::Vec3 p) {
  const eng::Camera* cam = eng::Camera::main(w);
  if (!cam) return false;
  const eng::Vec3 v = cam->worldToViewportPoint(p + eng::Vec3(0, 1, 0));
  return v.z > 0 && v.z < cam->farClip && v.x > -0.1f && v.x < 1.1f && v.y > -0.1f && v.y < 1.1f;
}

}  // namespace

eng::Vec3 SidewalkWalkers::pointOf(const Sidewalk& w, double s, eng::Vec3* dir) const {
  const eng::city::PathSample p = city_->roads()->segment(w.segment).at(s, w.offset);
  if (dir) *dir = p.dir;
  return p.p;
}

eng::Vec3 SidewalkWalkers::position(size_t i) const {
  return walkers_[i].at;
}

void SidewalkWalkers::onStart() {
  city_ = world().findFirstOfType<eng::CityWorld>();
  if (!city_ || !city_->roads()) {
    log("SidewalkWalkers: no city in this scene, nobody walks");
    return;
  }
  random_.reseed(std::uint64_t(seed));
  const eng::city::CityData& c = *city_->data();
  for (size_t i = 0; i < c.segments.size(); ++i) {
    const eng::city::Segment& seg = c.segments[i];
    if (seg.sidewalk <= 0) continue;
    const eng::city::SegmentShape& sh = city_->roads()->segment(i);
    // With half a metre taken off each end below, at least 3 m remain, so `from` stays under `to`,
    // as std::clamp in onUpdate needs.
    if (sh.trimB - sh.trimA < 4) continue;
    for (int side : {1, -1}) {
      const double off =
          side > 0 ? seg.rightEdge() + seg.sidewalk / 2 : seg.leftEdge() - seg.sidewalk / 2;
      Sidewalk w{i, side, off, sh.trimA + 0.5, sh.trimB - 0.5};
      // Only the middle of the stretch is tested, so a sidewalk may run on past the district's
      // edge.
      if (inDistrict(c, district, pointOf(w, (w.from + w.to) / 2, nullptr)))
        sidewalks_.push_back(w);
    }
  }
  if (sidewalks_.empty()) return;
  auto& root = world().createObject("Walkers", &gameObject());
  // Stops after 20 tries per wanted walker (800 for 40), so a view that covers every sidewalk
  // yields fewer people instead of an endless loop.
  for (int n = 0, tries = 0; n < count && tries < count * 20; ++tries) {
    Walker w;
    w.walk = random_.rangeInt(0, int(sidewalks_.size()));
    const Sidewalk& sw = sidewalks_[w.walk];
    w.s = sw.from + random_.value() * (sw.to - sw.from);
    w.dir = random_.chance(0.5f) ? 1 : -1;
    w.speed = random_.rangeFloat(1.1f, 1.6f);
    w.at = pointOf(sw, w.s, nullptr);
    if (inView(world(), w.at)) continue;
    w.figure = people::WalkerFigure::make(world(), &root, std::uint32_t(random_.next()));
    walkers_.push_back(w);
    ++n;
  }
}

void SidewalkWalkers::nextSidewalk(Walker& w) {
  const Sidewalk& from = sidewalks_[w.walk];
  const eng::city::Segment& seg = city_->data()->segments[from.segment];
  const int node = w.dir > 0 ? seg.b : seg.a;
  // Another sidewalk at this junction, else back the way it came.
  std::vector<int> options;
  for (size_t k = 0; k < sidewalks_.size(); ++k) {
    const eng::city::Segment& o = city_->data()->segments[sidewalks_[k].segment];
    // Leaves out both sides of the walker's own road; another road at the junction can offer both
    // of its sides.
    if (sidewalks_[k].segment != from.segment && (o.a == node || o.b == node))
      options.push_back(int(k));
  }
  const eng::Vec3 here = w.at;
  if (options.empty()) {
    w.dir = -w.dir;
    return;
  }
  const int k = options[random_.rangeInt(0, int(options.size()))];
  const Sidewalk& to = sidewalks_[k];
  const eng::city::Segment& o = city_->data()->segments[to.segment];
  w.walk = k;
  // A road that starts at this junction is walked from its `from` end towards b, one that ends
  // here from its `to` end towards a.
  w.dir = o.a == node ? 1 : -1;
  w.s = w.dir > 0 ? to.from : to.to;
  w.crossing = true;
  w.a = here;
  w.b = pointOf(to, w.s, nullptr);
  w.t = 0;
}

void SidewalkWalkers::onUpdate() {
  if (walkers_.empty()) return;
  const double dt = world().time().deltaTime();
  const eng::Camera* cam = eng::Camera::main(world());
  const eng::Vec3 eye = cam ? cam->gameObject().position() : eng::Vec3();
  const float near2 = animateWithin * animateWithin;
  for (Walker& w : walkers_) {
    const double step = w.speed * dt;
    eng::Vec3 dir;
    if (w.crossing) {
      const eng::Vec3 d = w.b - w.a;
      const double len = d.length();
      w.t += step;
      // Also catches a crossing of zero length, so the division below never sees len = 0.
      if (w.t >= len) {
        w.crossing = false;
      } else {
        w.at = w.a + d * float(w.t / len);
        dir = d;
      }
    }
    // Not an else: a walker whose crossing has just ended sets off along its new sidewalk in the
    // same frame.
    if (!w.crossing) {
      const Sidewalk& sw = sidewalks_[w.walk];
      w.s += step * w.dir;
      if (w.s > sw.to || w.s < sw.from) {
        w.s = std::clamp(w.s, sw.from, sw.to);
        w.at = pointOf(sw, w.s, nullptr);
        nextSidewalk(w);
      } else {
        w.at = pointOf(sw, w.s, &dir);
        dir = dir * float(w.dir);
      }
    }
    // Beyond the radius the limbs rest and the heading is left alone; only the position moves.
    // With no camera everybody is animated.
    if (cam && (w.at - eye).lengthSquared() > near2) {
      w.figure.walk(0);
      w.figure.root->setPosition(w.at);
    } else {
      w.figure.walk(step);
      w.figure.place(w.at, dir);
    }
  }
}

ENG_COMPONENT(SidewalkWalkers) {
  t.field("count", &SidewalkWalkers::count);
  t.field("district", &SidewalkWalkers::district);
  t.field("seed", &SidewalkWalkers::seed);
  t.field("animateWithin", &SidewalkWalkers::animateWithin);
  t.check([](const SidewalkWalkers& c, eng::CheckReport& r) {
    if (c.count < 0) r.fail("count", "cannot be negative");
    if (!c.world().findFirstOfType<eng::CityWorld>())
      r.fail("", "walkers need a CityWorld in the scene");
  });
}
