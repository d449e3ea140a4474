/*
 * Poses a vehicle's named parts from its controller and switches their lamp materials. Early in
 * the frame it passes a leader's braking on to a follower and reads the headlight key; the late
 * update then moves the doors, wheels, cockpit parts and lamps. Parts are looked up once, on the
 * first late update, and kept as handles with their rest poses, from which later poses are
 * computed. Wheels come from the vehicle's own controller, while lamps come from the leader's when
 * there is one.
 */
#include "packages/vehicle/vehicle_look.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/vehicle_models.h"
#include "packages/vehicle/vehicle_settings.h"

namespace vehicle {

namespace {

// The first object named `name` under `root` (depth first), or null.
eng::GameObject* findBelow(eng::GameObject& root, const std::string& name) {
  // The root itself is not matched, and a child is tested before its own subtree.
  for (eng::GameObject* c : root.children()) {
    if (c->name() == name) return c;
    if (eng::GameObject* found = findBelow(*c, name)) return found;
  }
  return nullptr;
}

eng::Handle<eng::Renderer> rendererOf(eng::GameObject* o) {
  return o ? eng::Handle<eng::Renderer>(o->getComponent<eng::Renderer>())
           : eng::Handle<eng::Renderer>();
}

}  // namespace

eng::Quat VehicleLook::wheelRotation(float steerDegrees, float spinDegrees) {
  // Rolling forward carries the top of the wheel forward (+z).
  return eng::Quat::angleAxis(steerDegrees, eng::Vec3::up()) *
         eng::Quat::angleAxis(spinDegrees, eng::Vec3::right());
}

// Several vehicles can do this in one world: registration returns at once when the library already
// holds the wheel mesh.
void VehicleLook::onCreate() {
  if (auto* meshes = world().service<eng::MeshLibrary>()) registerVehicleMeshes(*meshes);
}

// The followed vehicle's controller wins; with no leader, or a leader without a controller, the
// vehicle's own is used, which may be null.
CarController* VehicleLook::car() const {
  if (eng::GameObject* f = follow.get())
    if (auto* lead = f->getComponent<CarController>()) return lead;
  return gameObject().getComponent<CarController>();
}

void VehicleLook::findParts() {
  found_ = true;
  eng::GameObject& root = gameObject();
  // Numbering must start at 1 without gaps: with Wheel 1, 2 and 4 present, the search stops at 3
  // and the fourth is never posed.
  for (int i = 1;; ++i) {
    eng::GameObject* w = findBelow(root, "Wheel " + std::to_string(i));
    if (!w) break;
    wheels_.emplace_back(w);
  }
  for (int i = 1;; ++i) {
    eng::GameObject* d = findBelow(root, "Door " + std::to_string(i));
    if (!d) break;
    doors_.emplace_back(d);
    // The pose at this moment counts as shut, so a door must still be in its closed place when the
    // first late update runs.
    doorClosed_.push_back(d->localPosition());
  }
  // Missing gear lamps still take a slot, because the index stands for the gear: 0 is reverse, 3
  // is third.
  gearLamps_.emplace_back(findBelow(root, "Gear R"));
  for (int i = 1; i <= 8; ++i)
    gearLamps_.emplace_back(findBelow(root, "Gear " + std::to_string(i)));
  auto part = [&](const char* name, eng::Quat& rest) {
    eng::GameObject* o = findBelow(root, name);
    if (o) rest = o->localRotation();
    return Obj(o);
  };
  steering_ = part("Steering wheel", steeringRest_);
  speedNeedle_ = part("Speed needle", speedRest_);
  revNeedle_ = part("Rev needle", revRest_);
  head_ = rendererOf(findBelow(root, "Headlights"));
  brake_ = rendererOf(findBelow(root, "Brake lights"));
  reverse_ = rendererOf(findBelow(root, "Reverse lights"));
  left_ = rendererOf(findBelow(root, "Indicators left"));
  right_ = rendererOf(findBelow(root, "Indicators right"));
}

void VehicleLook::setLamp(const eng::Handle<eng::Renderer>& lamp, const char* material, bool on) {
  eng::Renderer* r = lamp.get();
  if (!r || r->materials.empty()) return;
  const std::string want = std::string(material) + (on ? " on" : " off");
  // Comparing names first avoids a library lookup on frames where the lamp does not change.
  if (r->materials[0] && r->materials[0].name() == want) return;
  if (auto* library = world().service<eng::MaterialLibrary>()) r->materials[0] = library->get(want);
}

void VehicleLook::onUpdate() {
  CarController* c = gameObject().getComponent<CarController>();
  // A trailer brakes with the vehicle it follows.
  CarController* lead = follow ? follow->getComponent<CarController>() : nullptr;
  // The follower gets full brake or none, not the leader's amount. A vehicle that names itself as
  // leader is skipped.
  if (c && lead && lead != c) c->setBrake(lead->brakeLights ? 1.0f : 0.0f);
  if (!c || !c->controllable || VehicleSettings::controlType == ControlType::Custom) return;
  auto* input = world().service<eng::Input>();
  if (input && input->keyDown("l")) headlights = !headlights;
}

void VehicleLook::onLateUpdate() {
  if (!found_) findParts();
  const float dt = world().time().deltaTime();
  const float target = doorsWanted_ ? 1.0f : 0.0f;
  doorOpen = doorOpen < target ? std::min(target, doorOpen + doorSpeed * dt)
                               : std::max(target, doorOpen - doorSpeed * dt);
  const ModelLayout* layout = findLayout(model);
  const float doorWidth = layout ? layout->doorWidth : 1.1f;
  for (size_t i = 0; i < doors_.size(); ++i) {
    eng::GameObject* d = doors_[i].get();
    if (!d) continue;
    // A plug door: out from the side first, then back along it.
    const float out = std::min(doorOpen * 3, 1.0f) * 0.12f;
    // Sliding starts at 0.2 open, when the door is already 0.072 m out. With a width of 1.1, 0.6
    // open gives 0.5 * 1.1 * 0.9 = 0.495 m back.
    const float slide = std::max(0.0f, doorOpen - 0.2f) / 0.8f * doorWidth * 0.9f;
    d->setLocalPosition(doorClosed_[i] + eng::Vec3{out, 0, -slide});
  }

  CarController* own = gameObject().getComponent<CarController>();
  if (own) {
    const auto& states = own->wheels();
    for (size_t i = 0; i < wheels_.size() && i < states.size(); ++i) {
      eng::GameObject* w = wheels_[i].get();
      if (!w) continue;
      w->setLocalPosition(states[i].hub);
      w->setLocalRotation(wheelRotation(states[i].steerDegrees, states[i].spinDegrees));
    }
  }
  // The lamps and the cockpit show the vehicle's controller, or the one it follows.
  CarController* c = car();
  if (!c) return;
  // False for a follower with a leading controller, which skips the cockpit and keeps its
  // headlights off.
  const bool ownCar = own == c;
  if (ownCar) {
    if (eng::GameObject* s = steering_.get())
      s->setLocalRotation(steeringRest_ * eng::Quat::angleAxis(c->steerAngle * steeringRatio,
                                                               eng::Vec3::forward()));
    // The dial ends a quarter above the engine's maximum, so 2400 rpm at a maximum of 2400 is 0.8
    // of the sweep, or 72 degrees. The floor of 1 prevents division by zero.
    const float maxRpm = std::max(1.0f, c->drivetrain.maxRpm * 1.25f);
    auto dial = [](float share) { return -120 + 240 * std::clamp(share, 0.0f, 1.0f); };
    if (eng::GameObject* n = speedNeedle_.get())
      n->setLocalRotation(
          speedRest_ * eng::Quat::angleAxis(dial(std::fabs(c->currentSpeedKmh) / speedDialMaxKmh),
                                            eng::Vec3::forward()));
    if (eng::GameObject* n = revNeedle_.get())
      n->setLocalRotation(revRest_ *
                          eng::Quat::angleAxis(dial(c->engineRpm / maxRpm), eng::Vec3::forward()));
    for (size_t i = 0; i < gearLamps_.size(); ++i) {
      // Gear 0 matches no slot, so no gear lamp is lit then.
      const int gear = i == 0 ? -1 : static_cast<int>(i);
      setLamp(rendererOf(gearLamps_[i].get()), "gear lamp", c->gear == gear);
    }
  }
  setLamp(head_, "headlight", headlights && ownCar);
  setLamp(brake_, "brake light", c->brakeLights);
  setLamp(reverse_, "reverse light", c->reverseLights);
  const bool lit = c->indicatorLit();
  const Indicator ind = c->indicator();
  setLamp(left_, "indicator", lit && (ind == Indicator::Left || ind == Indicator::Hazard));
  setLamp(right_, "indicator", lit && (ind == Indicator::Right || ind == Indicator::Hazard));
}

}  // namespace vehicle

ENG_COMPONENT_NAMED(vehicle::VehicleLook, "VehicleLook") {
  using L = vehicle::VehicleLook;
  t.field("model", &L::model);
  t.field("headlights", &L::headlights);
  // Setting this alone does not hold the doors open: unless openDoors was called, they run back to
  // 0.
  t.field("doorOpen", &L::doorOpen);
  t.field("doorSpeed", &L::doorSpeed);
  t.field("steeringRatio", &L::steeringRatio);
  t.field("speedDialMaxKmh", &L::speedDialMaxKmh);
  t.field("follow", &L::follow);
  t.op("openDoors", &L::openDoors);
  t.op("closeDoors", &L::closeDoors);
}
