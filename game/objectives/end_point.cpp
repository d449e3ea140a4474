/*
 * Ends the drive at a destination, by one of two routes. Without a coupled trailer bound for this
 * point, the player's entry into the trigger is enough; with one, onUpdate measures the trailer
 * against the bay each frame and waits until it is parked. Both routes meet in arrive, which
 * freezes the player and schedules the passenger drop, the level completion and the release. The
 * box collider serves as both the trigger and the measure of the bay, and arrive destroys it.
 */
#include "game/objectives/end_point.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/cameras/rotate_.h"
#include "game/level/GameManager.h"
#include "game/level/TimeController.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/objectives/collision_manager.h"
#include "game/objectives/player_body.h"
#include "game/objectives/trailer_delivery.h"

bool end_point::success_ = false;

namespace {

rotate_& orbit() {
  auto* r = GameManager::instance->rcc_cam->getComponent<rotate_>();
  if (!r) throw eng::MissingReference("rcc_cam has no rotate_");
  return *r;
}

// Drops the height, so slopes and differences in level do not affect the bay measurements.
eng::Vec3 flat(eng::Vec3 v) {
  return {v.x, 0, v.z};
}

}  // namespace

bool end_point::BayPlacement::inBay() const {
  // The offsets are signed distances of the trailer's centre from the bay's centre, hence the
  // absolute values.
  return hasBay && std::fabs(along) <= halfLength && std::fabs(lateral) <= kBayLateral;
}

float end_point::BayPlacement::fill() const {
  if (!hasBay) return 0;
  if (parked()) return 1;
  // How far the centre is from where it may stand, over a bay's length, and the heading beyond
  // the limit over 45 degrees; short of full until the trailer stands.
  const float off = std::hypot(std::max(0.0f, std::fabs(along) - halfLength),
                               std::max(0.0f, std::fabs(lateral) - kBayLateral));
  // With a half length of 5 and the centre 8 along the axis, off is 3 and near is 1 - 3 / 10 =
  // 0.7. The floor of 1 keeps a tiny bay from dividing by almost nothing.
  const float near = std::clamp(1 - off / std::max(2 * halfLength, 1.0f), 0.0f, 1.0f);
  // A heading within the limit gives more than 1 and is clamped; 9 degrees beyond it gives 0.8,
  // which with a near of 0.7 fills 0.56.
  const float straight = std::clamp(1 - (headingError - kBayHeading) / 45, 0.0f, 1.0f);
  return std::min(near * straight, 0.95f);
}

std::string end_point::BayPlacement::hint() const {
  // Tested in the order a driver can act on: position first, then heading, and stopping last.
  if (!inBay()) return "Park the trailer in the bay";
  if (!aligned()) return "Straighten the trailer";
  return "Stop in the bay";
}

end_point::BayPlacement end_point::placement(const eng::GameObject& trailer) const {
  BayPlacement p;
  const auto* box = gameObject().getComponent<eng::BoxCollider>();
  // Without a box there is nothing to measure, and the result keeps hasBay unset, so fill() gives
  // 0.
  if (!box) return p;
  const eng::GameObject& o = gameObject();
  // The box's centre and half sides across the ground, in metres (the object's scale applied).
  const eng::Vec3 c = o.transformPoint(box->center);
  // Subtracting the transformed centre leaves a half side that includes the object's rotation and
  // scale: a size of 4 at scale 2 gives 4 m.
  const eng::Vec3 hx = flat(o.transformPoint(box->center + eng::Vec3{box->size.x / 2, 0, 0}) - c);
  const eng::Vec3 hz = flat(o.transformPoint(box->center + eng::Vec3{0, 0, box->size.z / 2}) - c);
  // The longer ground side is taken as the direction of parking; equal sides choose z.
  const eng::Vec3 half = hz.length() >= hx.length() ? hz : hx;
  // Guards the division that makes the axis a unit vector.
  if (half.length() < 1e-4f) return p;
  p.hasBay = true;
  p.halfLength = half.length();
  p.axis = half * (1 / p.halfLength);
  p.centre = {c.x, o.position().y, c.z};
  // The axis is horizontal and of unit length, so this is a unit vector across the bay and the dot
  // products below are in metres.
  const eng::Vec3 right = eng::cross(eng::Vec3::up(), p.axis);
  const eng::Vec3 d = flat(trailer.position() - c);
  p.along = eng::dot(d, p.axis);
  p.lateral = eng::dot(d, right);
  const eng::Vec3 f = flat(trailer.forward());
  // A trailer pointing straight up or down has no ground heading; a cosine of 0 makes that a 90
  // degree error.
  float cosine = f.length() > 1e-4f ? eng::dot(f.normalized(), p.axis) : 0;
  // Unless forwardOnly is set, backing in counts as well as driving in: a cosine of -1 becomes 1,
  // an error of 0 degrees.
  if (!forwardOnly) cosine = std::fabs(cosine);
  // Rounding can push the cosine slightly past 1, where acos would return NaN.
  p.headingError = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * eng::kRadToDeg;
  if (const auto* body = trailer.getComponent<eng::RigidBody>())
    p.speed = flat(body->velocity()).length();
  return p;
}

trailer_delivery* end_point::delivery() const {
  // A delivery counts only if it is coupled, names this object as its end point and is active; the
  // first match is used.
  for (trailer_delivery* d : world().findAllOfType<trailer_delivery>())
    if (d->coupled() && d->endPoint.get() == &gameObject() && d->gameObject().activeInHierarchy())
      return d;
  return nullptr;
}

void end_point::onTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  // The rig in the bay is not yet the trailer in it: the gauge says how near it is.
  if (delivery()) {
    gaugeShown_ = true;
    return;
  }
  arrive();
}

void end_point::onUpdate() {
  // After arrival the gauge and hint are left alone and arrive cannot run again from here.
  if (arrived_) return;
  trailer_delivery* d = delivery();
  if (!d) {
    hint_.clear();
    return;
  }
  const BayPlacement p = placement(d->gameObject());
  if (p.parked()) {
    arrive();
    return;
  }
  // The gauge comes up as the trailer nears the bay (or the rig drives into it).
  const float fill = p.fill();
  // Once shown, the gauge keeps updating even if the trailer moves away and the fill drops back to
  // 0.
  gaugeShown_ = gaugeShown_ || fill > 0;
  if (!gaugeShown_) return;
  hint_ = p.hint();
  if (GameManager* gm = GameManager::instance.get(); gm && gm->ParkingImage) {
    gm->ParkingImage->gameObject().setActive(true);
    gm->ParkingImage->fillAmount = fill;
  }
}

void end_point::arrive() {
  // Set first, so onUpdate does nothing more while the delayed steps run.
  arrived_ = true;
  hint_.clear();
  success_ = true;
  if (auto* box = gameObject().getComponent<eng::BoxCollider>()) world().destroy(*box);
  if (auto* mesh = gameObject().getComponent<eng::Renderer>()) world().destroy(*mesh);
  TimeController::isGamePaused = true;
  log("end--point");
  // The player stays frozen until statrtplayer releases it, 6 s later.
  setPlayerKinematic(true);
  GameManager& gm = *GameManager::instance;
  orbit().setEnabled(true);
  if (MainMenu_Manager::mode_number == 0) gm.rcc_canvas_->setActive(false);
  gm.ParkingImage->fillAmount = 0;
  // A delivered trailer's gauge has said its piece.
  if (gaugeShown_) gm.ParkingImage->gameObject().setActive(false);
  // The delays set the order, not the lines: passengers drop at 1 s, the level completes at 4 s
  // and the player is released at 6 s.
  invoke("droppasanger", 1);
  invoke("statrtplayer", 6);
  invoke("CompleteLevell", 4);
}

void end_point::droppasanger() {
  eng::GameObject& heart = *GameManager::instance->heart_;
  // Switched off and on again, so it is activated afresh even if it was already showing.
  heart.setActive(false);
  heart.setActive(true);
  if (auto* drop = pasngerdrop.get()) drop->setActive(true);
  EnablePassengers();
}

void end_point::EnablePassengers() {
  const auto& riders = collision_manager::instance->pickedObjects;
  const int level = MainMenu_Manager::level_Index;
  // Levels count from 1, so level 3 uses entry 2. Testing for less than 1 first keeps a negative
  // level from turning into a huge unsigned index.
  if (level < 1 || static_cast<size_t>(level) > riders.size()) {
    log("error: end_point: pickedObjects has no entry for level " + std::to_string(level));
    return;
  }
  // Despite the method's name, this hides the passengers riding in the vehicle; pasngerdrop is
  // what droppasanger shows.
  riders[level - 1]->setActive(false);
}

void end_point::CompleteLevell() {
  log("completekk");
  GameManager::instance->level_completed();
}

void end_point::statrtplayer() {
  setPlayerKinematic(false);
}

void end_point::blackcam() {
  fadecamera->setActive(true);
}

void end_point::enableRcc() {
  // Undoes the camera orbit and the freeze set by arrive, where statrtplayer lifts only the
  // freeze.
  orbit().setEnabled(false);
  setPlayerKinematic(false);
}

ENG_COMPONENT(end_point) {
  t.staticField("success_", &end_point::success_);
  t.field("pasngerdrop", &end_point::pasngerdrop);
  t.field("fadecamera", &end_point::fadecamera);
  t.field("forwardOnly", &end_point::forwardOnly);
  t.op("droppasanger", &end_point::droppasanger);
  t.op("EnablePassengers", &end_point::EnablePassengers);
  t.op("CompleteLevell", &end_point::CompleteLevell);
  t.op("statrtplayer", &end_point::statrtplayer);
  t.op("blackcam", &end_point::blackcam);
  t.op("enableRcc", &end_point::enableRcc);
  t.check([](const end_point& e, eng::CheckReport& r) {
    // It fires once because entering destroys its box collider.
    auto* box = e.gameObject().getComponent<eng::BoxCollider>();
    // A solid box would not raise the trigger event, and placement() needs the same box for the
    // bay's size.
    if (!box || !box->isTrigger)
      r.fail("BoxCollider", "an end point needs a trigger BoxCollider on its own object");
  });
}
