/*
 * Turns fingers on an on-screen steering wheel and pedals into one set of vehicle controls.
 * Whenever a widget changes, updateTouchControls adds up the wheels and pedals that are active and
 * enabled and hands the total to the input service as the touch source. The wheel keeps its own
 * angle, which follows the finger and runs back to centre after release, while pedals are simply
 * asked whether they are held. ControlScheme picks which set of controls is visible, then has the
 * total rebuilt.
 */
#include "packages/vehicle/touch_controls.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/rect_placement.h"
#include "packages/vehicle/vehicle_settings.h"

namespace vehicle {

namespace {

// Degrees clockwise from straight up, of (x, y) seen from the rectangle's centre.
float bearing(const eng::PointerEvent& e) {
  const float dx = e.x - (e.rect.x + e.rect.width / 2);
  const float dy = e.y - (e.rect.y + e.rect.height / 2);
  // The x difference goes first, so up is 0, right is 90 and left is -90.
  return std::atan2(dx, dy) * eng::kRadToDeg;
}

// Into (-180, 180].
float wrapDegrees(float a) {
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  return a;
}

void setShown(const eng::Handle<eng::GameObject>& o, bool on) {
  // Skips an empty handle, and leaves an object alone when it is already in the wanted state.
  if (eng::GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
}

}  // namespace

void updateTouchControls(eng::World& world) {
  auto* input = world.service<eng::Input>();
  if (!input) return;
  // Starts from zero each time instead of adjusting the last total, so a released or hidden
  // control leaves nothing behind.
  eng::VehicleControls c;
  for (SteeringWheel* w : world.findAllOfType<SteeringWheel>())
    if (w->isActiveAndEnabled()) c.steering += w->steering();
  for (TouchPedal* p : world.findAllOfType<TouchPedal>())
    if (p->isActiveAndEnabled()) p->addTo(c);
  input->setControls(eng::ControlSource::Touch, c);
}

// ---- SteeringWheel ----

float SteeringWheel::steering() const {
  // The test on maxAngle avoids dividing by zero; such a wheel gives no steering.
  return maxAngle > 0 ? eng::clampf(angle_ / maxAngle, -1, 1) : 0;
}

void SteeringWheel::onPointerDown(const eng::PointerEvent& e) {
  if (turning_) return;  // a second finger on the wheel does not fight the first
  turning_ = true;
  finger_ = e.id;
  // Only the bearing is stored and the angle is left alone, so the wheel does not jump to the
  // finger, and one caught on its way back carries on from where it is.
  grip_ = bearing(e);
}

void SteeringWheel::onPointerMove(const eng::PointerEvent& e) {
  if (!turning_ || e.id != finger_) return;
  // A finger right on the centre has no bearing to speak of.
  const float dx = e.x - (e.rect.x + e.rect.width / 2), dy = e.y - (e.rect.y + e.rect.height / 2);
  // Ignores a finger nearer the centre than a tenth of the width. The old grip stays, so the next
  // move outside that circle is measured from the last good bearing.
  if (dx * dx + dy * dy < 0.01f * e.rect.width * e.rect.width) return;
  const float now = bearing(e);
  // Adds the small turn since the last event, which lets the wheel go past 180 degrees: from
  // bearing 170 to -170 the raw difference is -340, wrapped to 20. Turning beyond the stop is
  // dropped, so turning back takes effect at once.
  angle_ = eng::clampf(angle_ + wrapDegrees(now - grip_), -maxAngle, maxAngle);
  grip_ = now;
  placeKnob();
  updateTouchControls(world());
}

void SteeringWheel::onPointerUp(long long id) {
  // Lifting a different finger does not release the wheel. The angle is kept here, and onUpdate
  // brings it back.
  if (id == finger_) turning_ = false;
  updateTouchControls(world());
}

void SteeringWheel::onUpdate() {
  if (turning_ || angle_ == 0) return;
  // Unscaled time keeps the return speed the same when game time is slowed. At a returnSpeed of
  // 360, a 1/60 s frame takes off 6 degrees.
  const float step = returnSpeed * static_cast<float>(world().time().unscaledDeltaTime());
  // Stopping at exactly 0 ends the return without swinging past centre, and lets the test above
  // skip later frames.
  angle_ = angle_ > 0 ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
  placeKnob();
  updateTouchControls(world());
}

void SteeringWheel::placeKnob() {
  eng::GameObject* k = knob.get();
  if (!k) return;
  auto* kp = k->getComponent<eng::RectPlacement>();
  auto* own = gameObject().getComponent<eng::RectPlacement>();
  if (!kp || !own) return;
  const float r = own->size.x * knobRadius, a = angle_ * eng::kDegToRad;
  // Same convention as bearing: at angle 0 the knob sits at the top, (0, r), and at 90 on the
  // right, (r, 0).
  kp->offset = {r * std::sin(a), r * std::cos(a), 0};
}

// ---- TouchPedal ----

void TouchPedal::addTo(eng::VehicleControls& c) const {
  // Throttle and steering add up, so opposite pedals held together cancel to 0. Brake and
  // handbrake are set outright, so a second brake pedal does not double the force.
  if (!held()) return;
  switch (role) {
    case PedalRole::Accelerate:
      c.throttle += 1;
      break;
    case PedalRole::BrakeReverse:
      c.throttle -= 1;
      break;
    case PedalRole::Brake:
      c.brake = 1;
      break;
    case PedalRole::Handbrake:
      c.handbrake = true;
      break;
    case PedalRole::SteerLeft:
      c.steering -= 1;
      break;
    case PedalRole::SteerRight:
      c.steering += 1;
      break;
  }
}

void TouchPedal::onPointerDown(const eng::PointerEvent&) {
  // The pedal stores nothing itself; the rebuild reads held(), which must already reflect this
  // press.
  updateTouchControls(world());
}

void TouchPedal::onPointerUp(long long) {
  updateTouchControls(world());
}

// ---- ControlScheme ----

ControlScheme::Shown ControlScheme::shown() const {
  switch (VehicleSettings::controlType) {
    case ControlType::Keyboard:
      return Shown::Keyboard;
    case ControlType::Custom:
      return Shown::None;
    case ControlType::Mobile:
      break;
  }
  auto* prefs = world().service<eng::PreferenceStore>();
  // Without a preference store or a saved value the scheme is 1, the steering wheel; any other
  // number selects the buttons.
  const int scheme = prefs ? prefs->get(schemeKey, 1) : 1;
  return scheme == 1 ? Shown::SteeringWheel : Shown::Buttons;
}

void ControlScheme::apply() {
  const Shown s = shown();
  // Hide first, so a pointer held on a set that goes is let go before the other shows.
  if (s != Shown::Keyboard) setShown(keyboardControls, false);
  if (s != Shown::SteeringWheel) setShown(steeringWheelControls, false);
  if (s != Shown::Buttons) setShown(buttonControls, false);
  if (s == Shown::Keyboard) setShown(keyboardControls, true);
  if (s == Shown::SteeringWheel) setShown(steeringWheelControls, true);
  if (s == Shown::Buttons) setShown(buttonControls, true);
  // Rebuilt after the switch, so a wheel or pedal in a set just hidden no longer counts.
  updateTouchControls(world());
}

}  // namespace vehicle

const eng::EnumInfo& eng::EnumTraits<vehicle::PedalRole>::info() {
  // Each number has to equal its PedalRole value; a new role needs an entry here and a case in
  // addTo.
  static const EnumInfo i{"PedalRole",
                          {{"Accelerate", 0},
                           {"BrakeReverse", 1},
                           {"Brake", 2},
                           {"Handbrake", 3},
                           {"SteerLeft", 4},
                           {"SteerRight", 5}}};
  return i;
}

ENG_COMPONENT_NAMED(vehicle::SteeringWheel, "SteeringWheel") {
  // Only the settings are registered below; the angle, grip and finger are run-time state and stay
  // out.
  t.base<eng::PointerControl>();
  t.field("maxAngle", &vehicle::SteeringWheel::maxAngle);
  t.field("returnSpeed", &vehicle::SteeringWheel::returnSpeed);
  t.field("knob", &vehicle::SteeringWheel::knob);
  t.field("knobRadius", &vehicle::SteeringWheel::knobRadius);
}

ENG_COMPONENT_NAMED(vehicle::TouchPedal, "TouchPedal") {
  t.base<eng::PointerControl>();
  t.field("role", &vehicle::TouchPedal::role);
}

ENG_COMPONENT_NAMED(vehicle::ControlScheme, "ControlScheme") {
  t.field("keyboardControls", &vehicle::ControlScheme::keyboardControls);
  t.field("steeringWheelControls", &vehicle::ControlScheme::steeringWheelControls);
  t.field("buttonControls", &vehicle::ControlScheme::buttonControls);
  t.field("schemeKey", &vehicle::ControlScheme::schemeKey);
  t.op("apply", &vehicle::ControlScheme::apply);
}
