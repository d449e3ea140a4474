/*
 * Runs the cars and signal lamps of a scene by mirroring a traffic simulation into scene objects.
 * The simulation is built once a city with lanes is found, and every car object is tied to its
 * simulated car by id. Each update passes the player's vehicle in as obstacles, steps the
 * simulation, moves the bodies to match, then relocates knocked cars and refreshes the lamps. Far
 * cars are placed directly, while near ones are dynamic bodies steered by velocity. A car pushed
 * too far off its lane is frozen in the simulation and left to physics until it can be moved
 * unseen.
 */
#include "engine/world/traffic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "engine/world/city_world.h"

namespace eng {

int Traffic::redLightsRun = 0;

namespace {

const char* const kCarColours[] = {"traffic car red", "traffic car blue", "traffic car white",
                                   "traffic car green", "traffic car silver"};
constexpr double kLabelSeconds = 3;
constexpr double kSpawnClearance = 60;  // metres from the player

// The library's material of that name, or one of its own in a world without a library.
MaterialRef materialNamed(MaterialLibrary* library, const std::string& name) {
  if (library) return MaterialRef(library->get(name));
  auto m = std::make_shared<Material>();
  m->name = name;
  return MaterialRef(m);
}

// Only the heading is used, so cars stay level on slopes.
Quat headingRotation(Vec3 dir) {
  return Quat::euler({0, float(city::headingOf(dir)), 0});
}

}  // namespace

// Holding zeroes the speed at once, with no braking; releasing only clears the flag. Without a
// simulation, or with an id it does not know, nothing happens.
void TrafficCar::hold(bool held) {
  if (!traffic_ || !traffic_->sim()) return;
  if (city::TrafficCar* c = traffic_->sim()->car(car)) {
    c->held = held;
    if (held) c->v = 0;
  }
}

bool TrafficCar::held() const {
  if (!traffic_ || !traffic_->sim()) return false;
  const city::TrafficCar* c = traffic_->sim()->car(car);
  return c && c->held;
}

GameObject* Traffic::carObject(int id) const {
  for (const Visual& v : visuals_)
    if (v.car == id) return v.object;
  return nullptr;
}

// Can be called repeatedly: it returns at once when the simulation exists, and a failed attempt
// leaves sim_ empty so that a later call tries again. That lets this component be created before
// the city is ready.
bool Traffic::ensureSim() {
  if (sim_) return true;
  city_ = world().findFirstOfType<CityWorld>();
  if (!city_ || !city_->lanes()) return false;
  // The simulation gets a different seed from the placement generator below; the default seed 7
  // gives 55434 here and 7 there. Both follow from the one field, so a scene's seed fixes both.
  sim_ = std::make_unique<city::TrafficSim>(*city_->lanes(), *city_->roads(),
                                            std::uint64_t(seed) * 7919 + 1);
  // Copied once, so changing the field alone later does not reach the running simulation.
  sim_->passAfter = passAfter;
  random_.reseed(std::uint64_t(seed));
  // Where cars go: each segment lane weighted by its length and its district's density.
  double total = 0;
  for (const city::Lane& l : city_->lanes()->lanes()) {
    // Connectors are left out, so random placement never starts a car on one.
    if (l.connector()) continue;
    const double w = l.length / 1000 * densityAt(l);
    if (w <= 0) continue;
    total += w;
    // Running totals, measured in cars: 500 m at 10 cars per km followed by 1000 m at 4 stores 5
    // and then 9. The two vectors grow together and must stay the same length.
    laneWeights_.push_back(total);
    weightLanes_.push_back(l.id);
  }
  carsRoot_ = &world().createObject("Cars", &gameObject());
  if (signalLights) makeSignals();
  return true;
}

// Judges a lane by the single point in the middle of its point list. Among the districts
// containing it, the first with a matching density entry wins; one without an entry is passed
// over, and carsPerKm is the fallback.
double Traffic::densityAt(const city::Lane& lane) const {
  const Vec3 mid = lane.points[lane.points.size() / 2];
  for (const city::District& d : city_->data()->districts) {
    if (mid.x < d.minX || mid.x > d.maxX || mid.z < d.minZ || mid.z > d.maxZ) continue;
    for (const DistrictDensity& dd : districts)
      if (dd.district == d.name || dd.district == d.kind) return dd.carsPerKm;
  }
  return carsPerKm;
}

// Draws a lane in proportion to its weight. With totals 5 and 9, a draw of 6 lands on the second
// lane, which is chosen 4 times in 9. The result is -1 when no lane has a positive weight.
int Traffic::randomLane() {
  if (laneWeights_.empty()) return -1;
  const double r = random_.value() * laneWeights_.back();
  const size_t i =
      std::lower_bound(laneWeights_.begin(), laneWeights_.end(), r) - laneWeights_.begin();
  return weightLanes_[std::min(i, weightLanes_.size() - 1)];
}

// Tests the view volume only, so a car hidden behind a building still counts as visible. Without a
// main camera nothing does, and cars may be placed anywhere the player's distance allows.
bool Traffic::visible(Vec3 p) const {
  const Camera* cam = Camera::main(world());
  if (!cam) return false;
  const Vec3 v = cam->worldToViewportPoint(p + Vec3(0, 1, 0));
  if (v.z <= 0 || v.z > cam->farClip) return false;
  // A margin round the screen: a car's body shows before its centre does.
  return v.x > -0.15f && v.x < 1.15f && v.y > -0.15f && v.y < 1.15f;
}

// `found` tells a missing player apart from one standing at the origin.
Vec3 Traffic::playerPosition(bool* found) const {
  GameObject* p = world().findWithTag("Player");
  if (found) *found = p != nullptr;
  return p ? p->position() : Vec3();
}

// Does not look at maxCars; that limit is applied in populate(). The result is -1 both when there
// is no city and when the simulation refuses the spot.
int Traffic::addCar(int lane, double along) {
  if (!ensureSim()) return -1;
  const int id = sim_->spawn(lane, along);
  if (id >= 0) makeCarObject(*sim_->car(id));
  return id;
}

int Traffic::populate(int count) {
  if (!ensureSim()) return 0;
  bool hasPlayer = false;
  const Vec3 player = playerPosition(&hasPlayer);
  int made = 0;
  // Allows 20 attempts per requested car, so 10 cars get at most 200. A crowded or fully visible
  // map therefore ends with fewer cars instead of looping on, and the return value says how many
  // were made.
  for (int tries = 0; made < count && tries < count * 20; ++tries) {
    if (int(sim_->cars().size()) >= maxCars) break;
    const int lane = randomLane();
    if (lane < 0) break;
    // Lane ids double as positions in the lanes vector, here and throughout this component.
    const double along = random_.value() * sim_->lanes().lanes()[lane].length;
    const Vec3 p = sim_->pointOn(lane, along);
    if (visible(p) || (hasPlayer && (p - player).length() < kSpawnClearance)) continue;
    if (addCar(lane, along) >= 0) ++made;
  }
  return made;
}

void Traffic::makeCarObject(const city::TrafficCar& c) {
  GameObject& o = world().createObject("Car " + std::to_string(c.id), carsRoot_);
  // Stays inactive until the collider, the link to the simulation and the visible parts are all in
  // place.
  o.setActive(false);
  o.setTag("car1");
  o.setPositionAndRotation(c.position, headingRotation(c.direction));
  auto& body = o.addComponent<RigidBody>();
  body.mass = 1200;
  // Must agree with the `physical` flag stored as false at the end of this function, because
  // updateBodies() only switches the body when that flag changes.
  body.isKinematic = true;
  body.angularDrag = 0.5f;
  auto& box = o.addComponent<BoxCollider>();
  // The collider takes its length from the simulation's own car length, so the gaps cars keep
  // match their bodies.
  box.size = {1.8f, 1.4f, float(sim_->model.carLength)};
  box.center = {0, 0.8f, 0};
  auto& tag = o.addComponent<TrafficCar>();
  tag.car = c.id;
  tag.traffic_ = this;

  MaterialLibrary* materials = world().service<MaterialLibrary>();
  auto material = [materials](const std::string& name) { return materialNamed(materials, name); };
  // One number picks both looks: its remainder chooses the colour and the bits above the lowest
  // eight choose the mesh. A kind of 515 gives the first colour, red, and with the default list
  // mesh 2, the van.
  const std::string colour = kCarColours[c.kind % std::size(kCarColours)];
  const MeshLibrary* meshes = world().service<MeshLibrary>();
  const std::string model =
      carMeshes.empty() ? std::string() : carMeshes[(c.kind >> 8) % carMeshes.size()];
  const bool modelled = meshes && !model.empty() && meshes->find(model);
  if (modelled) {
    // A car model: paint, glass, trim and lamps in its four material slots.
    GameObject& b = world().createObject("Body", &o);
    auto& r = b.addComponent<Renderer>();
    r.mesh = model;
    for (const char* m : {"", "glass", "vehicle trim", "headlight off"})
      r.materials.push_back(material(*m ? m : colour));
  } else {
    // The stand-in: a body box and a cabin with windows.
    GameObject& b = world().createObject("Body", &o);
    b.setLocalPosition({0, 0.7f, 0});
    b.setLocalScale({1.8f, 0.8f, float(sim_->model.carLength)});
    b.addComponent<Renderer>().materials.push_back(material(colour));
    GameObject& cab = world().createObject("Cabin", &o);
    cab.setLocalPosition({0, 1.38f, -0.2f});
    cab.setLocalScale({1.6f, 0.6f, 2.2f});
    cab.addComponent<Renderer>().materials.push_back(material("glass"));
  }
  // Four wheels: the vehicles' wheel model where the library has it, else discs.
  const bool wheelModel = meshes && meshes->find("vehicle wheel");
  for (int k = 0; k < 4; ++k) {
    GameObject& w = world().createObject("Wheel " + std::to_string(k + 1), &o);
    // The lowest bit of k picks the side and k < 2 the front axle: front left, front right, rear
    // left, rear right.
    w.setLocalPosition({k % 2 ? 0.85f : -0.85f, 0.35f, k < 2 ? 1.4f : -1.4f});
    auto& r = w.addComponent<Renderer>();
    r.castShadows = false;
    if (wheelModel) {
      w.setLocalScale({0.7f, 0.7f, 0.7f});
      r.mesh = "vehicle wheel";
      for (const char* m : {"tyre", "rim", "wheel nut"}) r.materials.push_back(material(m));
    } else {
      // A quarter turn about Z lays the cylinder's Y axis across the car.
      w.setLocalEulerAngles({0, 0, 90});
      w.setLocalScale({0.7f, 0.2f, 0.7f});
      r.mesh = "cylinder";
      r.materials.push_back(material("tyre"));
    }
  }
  o.setActive(true);
  visuals_.push_back({c.id, &o, &body, false});
}

// Puts one head at each end of a segment where lanes arrive at a signal node. It reads the lanes
// through sim_, so the simulation must exist first.
void Traffic::makeSignals() {
  const city::CityData& data = *city_->data();
  const city::RoadShape& roads = *city_->roads();
  MaterialLibrary* materials = world().service<MaterialLibrary>();
  auto material = [materials](const std::string& name) { return materialNamed(materials, name); };
  GameObject& root = world().createObject("Signals", &gameObject());
  for (size_t si = 0; si < data.segments.size(); ++si) {
    const city::Segment& seg = data.segments[si];
    const city::SegmentShape& sh = roads.segment(si);
    for (int end : {0, 1}) {
      const city::Node* n = data.node(end == 0 ? seg.a : seg.b);
      if (!n || !n->signal) continue;
      const int dir = end == 0 ? -1 : 1;  // the lanes that arrive here
      if ((dir > 0 ? seg.lanesForward : seg.lanesBackward) == 0) continue;
      int lane = -1;
      // The lane with index 0 stands for the whole approach; its light is the one the head shows.
      for (const city::Lane& l : sim_->lanes().lanes())
        if (l.segment == seg.id && l.direction == dir && l.index == 0) lane = l.id;
      if (lane < 0) continue;
      // The pole the city puts at the kerb corner of this approach (city_props).
      const double s = end == 0 ? sh.trimA : sh.trimB;
      // Offsets are measured to the right of the a-to-b direction, so the kerb of backward traffic
      // lies beyond the segment's left edge.
      const double off = dir > 0 ? seg.rightEdge() + 0.8 : seg.leftEdge() - 0.8;
      const city::PathSample p = sh.at(s, off);
      // Forward cars travel along p.dir and must see the head facing back at them, hence the
      // minus; for backward cars the two signs cancel.
      const Vec3 towardsCars = p.dir * float(-dir);
      GameObject& head =
          world().createObject("Signal " + std::to_string(lampHeads_.size() + 1), &root);
      head.setPositionAndRotation(p.p + Vec3(0, 4.4f, 0), headingRotation(towardsCars));
      GameObject& box = world().createObject("Housing", &head);
      box.setLocalScale({0.42f, 1.15f, 0.3f});
      box.addComponent<Renderer>().materials.push_back(material("signal housing"));
      Lamp lamp;
      lamp.lane = lane;
      for (int k = 0; k < 3; ++k) {
        GameObject& l = world().createObject(k == 0 ? "Red" : k == 1 ? "Amber" : "Green", &head);
        l.setLocalPosition({0, 0.36f - 0.36f * k, 0.17f});
        l.setLocalScale({0.28f, 0.28f, 0.12f});
        auto& r = l.addComponent<Renderer>();
        r.mesh = "sphere";
        r.castShadows = false;
        r.materials.push_back(material("signal off"));
        // A plain pointer to the renderer, which updateLamps() writes through on later frames, so
        // the lamp objects must live as long as this list is used.
        lamp.lamps[k] = &r;
      }
      lampHeads_.push_back(lamp);
    }
  }
  updateLamps();
}

void Traffic::updateLamps() {
  MaterialLibrary* materials = world().service<MaterialLibrary>();
  static const char* const kOn[] = {"signal red", "signal amber", "signal green"};
  for (Lamp& l : lampHeads_) {
    const city::SignalLight s = sim_->lightAt(l.lane);
    // Materials are touched only when the light changes. A new lamp starts as None with its three
    // spheres off, so the first real light always gets through.
    if (s == l.shown) continue;
    l.shown = s;
    const int lit = s == city::SignalLight::Red ? 0 : s == city::SignalLight::Amber ? 1 : 2;
    for (int k = 0; k < 3; ++k) {
      const std::string name = k == lit ? kOn[k] : "signal off";
      if (l.lamps[k]->materials[0].name() != name)
        l.lamps[k]->materials[0] = materialNamed(materials, name);
    }
  }
}

void Traffic::onCreate() {
  ensureSim();
}

// Tries again in case the city had no lanes yet at creation.
void Traffic::onStart() {
  if (!ensureSim()) {
    log("Traffic: no city in this scene, no cars");
    return;
  }
  if (!laneWeights_.empty()) {
    // The last running total is the number of cars wanted over the whole city, for example 9 for
    // the totals 5 and 9.
    const double km = laneWeights_.back();  // cars the densities ask for
    populate(std::min(maxCars, int(std::lround(km))));
  }
}

// Rebuilds the obstacle list from nothing on each call, so lanes the vehicle has left are freed,
// and with no player an empty list is passed on.
void Traffic::updatePlayer(double /*dt*/) {
  GameObject* p = world().findWithTag("Player");
  std::vector<city::TrafficObstacle> obstacles;
  if (p) {
    // The length assumed for a player without a box collider.
    float length = 11;
    if (auto* box = p->getComponent<BoxCollider>()) length = box->size.z;
    Vec3 vel;
    if (auto* rb = p->getComponent<RigidBody>()) vel = rb->velocity();
    const Vec3 fwd = p->forward();
    const Vec3 centre = p->position();
    // The lanes under the front, the middle and the back of the vehicle.
    for (float f : {0.5f, 0.0f, -0.5f}) {
      // For a length of 11 the probes sit 4.4 m ahead of the centre, at it, and 4.4 m behind.
      const Vec3 q = centre + fwd * (f * length * 0.8f);
      for (const city::LanePoint& lp : sim_->near(q.x, q.z, 2.2)) {
        bool seen = false;
        for (const auto& o : obstacles) seen = seen || o.lane == lp.lane;
        // One obstacle per lane: the first probe to find the lane, starting from the front,
        // supplies it.
        if (seen) continue;
        Vec3 dir;
        sim_->pointOn(lp.lane, lp.along, &dir);
        // Takes the probe's offset back out, so the obstacle is placed by the vehicle's centre. A
        // front probe at 54.4 on a lane running its way gives 50; on an oncoming lane the dot
        // product is -1, so 45.6 also gives 50.
        const double along = lp.along - dot(fwd, dir) * f * length * 0.8f;
        // Movement against the lane counts as standing still, never as a negative speed.
        obstacles.push_back({lp.lane, along, length, std::max(0.0, double(dot(vel, dir)))});
      }
    }
    // Through a red light: from a lane arriving at a red signal onto that junction.
    int now = -1;
    double best = 1e9;
    const Vec3 front = centre + fwd * (length * 0.5f);
    for (const city::LanePoint& lp : sim_->near(front.x, front.z, 2.5)) {
      Vec3 dir;
      sim_->pointOn(lp.lane, lp.along, &dir);
      // Only lanes within 60 degrees of the vehicle's heading qualify, so crossing and oncoming
      // lanes are not taken for its own.
      if (dot(dir, fwd) > 0.5f && lp.distance < best) {
        best = lp.distance;
        now = lp.lane;
      }
    }
    // When no lane qualifies, playerLane_ keeps its last value, so a short gap between lanes does
    // not lose track of where the vehicle came from.
    if (now >= 0 && now != playerLane_) {
      const city::Lane& l = sim_->lanes().lanes()[now];
      // Counts a step from a lane whose light is red now onto a connector of the node that lane
      // ends at. Storing the connector as the new lane below keeps the same crossing from being
      // counted again on the next frame.
      if (playerLane_ >= 0 && l.connector() &&
          sim_->lightAt(playerLane_) == city::SignalLight::Red &&
          sim_->endNode(playerLane_) == l.node) {
        ++redLightsRun;
        log("Red light!");
        if (GameObject* label = redLightLabel.get()) {
          label->setActive(true);
          if (auto* t = label->getComponent<Text>()) t->setText("Red light!");
          labelTime_ = kLabelSeconds;
        }
      }
      playerLane_ = now;
    }
  }
  sim_->setObstacles(std::move(obstacles));
}

void Traffic::updateBodies() {
  bool hasPlayer = false;
  const Vec3 player = playerPosition(&hasPlayer);
  const float dt = world().time().deltaTime();
  physicalCount_ = 0;
  for (Visual& v : visuals_) {
    city::TrafficCar* c = sim_->car(v.car);
    if (!c) continue;
    const bool near = hasPlayer && (c->position - player).length() < physicalRadius;
    // Switches the body only when the car crosses physicalRadius. This comes before the frozen
    // test, so a wreck left far behind turns kinematic as well.
    if (near != v.physical) {
      v.body->setKinematic(!near);
      v.physical = near;
    }
    if (v.physical) ++physicalCount_;
    if (c->frozen) continue;
    if (!v.physical) {
      v.object->setPositionAndRotation(c->position, headingRotation(c->direction));
      continue;
    }
    // A moving body chases its place on the lane; knocked far off it, it is left to physics.
    const Vec3 at = v.object->position();
    Vec3 err = c->position - at;
    err.y = 0;
    // More than 2.5 m off, ignoring height, means it was knocked away. Steering stops and the
    // simulated car halts.
    if (err.length() > 2.5f) {
      c->frozen = true;
      c->v = 0;
      continue;
    }
    const Vec3 vel = v.body->velocity();
    // Lane velocity plus a pull towards the lane position. The gain is 5 at ordinary frame rates,
    // so 0.5 m of error adds 2.5 m/s; in frames longer than 0.2 s it drops to 1 / dt, which closes
    // the gap in one frame without overshooting.
    Vec3 want = c->direction * float(c->v) + err * (dt > 0 ? std::min(1.0f / dt, 5.0f) : 0.f);
    // Vertical speed is left to physics, so gravity still acts on the car.
    want.y = vel.y;
    v.body->setVelocity(want);
    v.body->setAngularVelocity(Vec3());
    v.object->setRotation(headingRotation(c->direction));
  }
}

// Both the old place and the new one must be out of view and clear of the player. After ten failed
// tries the car stays where it is and gets another chance on the next update.
void Traffic::respawnKnocked() {
  bool hasPlayer = false;
  const Vec3 player = playerPosition(&hasPlayer);
  for (Visual& v : visuals_) {
    city::TrafficCar* c = sim_->car(v.car);
    if (!c || !c->frozen) continue;
    const Vec3 at = v.object->position();
    if (visible(at) || (hasPlayer && (at - player).length() < kSpawnClearance)) continue;
    for (int tries = 0; tries < 10; ++tries) {
      const int lane = randomLane();
      if (lane < 0) break;
      const double along = random_.value() * sim_->lanes().lanes()[lane].length;
      const Vec3 p = sim_->pointOn(lane, along);
      if (visible(p) || (hasPlayer && (p - player).length() < kSpawnClearance)) continue;
      // The simulation can refuse the spot; only after it accepts is the object placed from the
      // car's new position.
      if (!sim_->move(c->id, lane, along)) continue;
      v.object->setPositionAndRotation(c->position, headingRotation(c->direction));
      break;
    }
  }
}

void Traffic::onUpdate() {
  if (!sim_) return;
  // Capping the step at 0.1 s makes traffic run slow after a long frame instead of leaping ahead.
  // A zero step, as in a paused game, skips the whole update.
  const double dt = std::min(double(world().time().deltaTime()), 0.1);
  if (dt <= 0) return;
  // Obstacles go in before the step so cars react to where the player is now, and bodies follow
  // after it so they chase fresh positions.
  updatePlayer(dt);
  sim_->step(dt);
  updateBodies();
  respawnKnocked();
  if (!lampHeads_.empty()) updateLamps();
  if (labelTime_ > 0) {
    labelTime_ -= dt;
    if (labelTime_ <= 0)
      if (GameObject* label = redLightLabel.get()) label->setActive(false);
  }
}

// With sim_ empty, onUpdate() and TrafficCar::hold() return early. The lists go too, as they hold
// plain pointers to scene objects.
void Traffic::onDestroy() {
  sim_.reset();
  visuals_.clear();
  lampHeads_.clear();
}

ENG_COMPONENT(TrafficCar) {
  t.field("car", &TrafficCar::car);
  t.op("holdCar", &TrafficCar::holdCar);
  t.op("releaseCar", &TrafficCar::releaseCar);
}

ENG_COMPONENT(Traffic) {
  t.field("carsPerKm", &Traffic::carsPerKm);
  t.field("districts", &Traffic::districts);
  t.field("maxCars", &Traffic::maxCars);
  t.field("physicalRadius", &Traffic::physicalRadius);
  t.field("passAfter", &Traffic::passAfter);
  t.field("seed", &Traffic::seed);
  t.field("carMeshes", &Traffic::carMeshes);
  t.field("redLightLabel", &Traffic::redLightLabel);
  t.field("signalLights", &Traffic::signalLights);
  t.staticField("redLightsRun", &Traffic::redLightsRun);
  // Reports bad settings without changing them. A city is required even when every density is
  // zero.
  t.check([](const Traffic& c, CheckReport& r) {
    if (c.maxCars < 0) r.fail("maxCars", "cannot be negative");
    if (c.carsPerKm < 0) r.fail("carsPerKm", "cannot be negative");
    if (!c.world().findFirstOfType<CityWorld>())
      r.fail("", "traffic needs a CityWorld in the scene");
  });
}

}  // namespace eng
