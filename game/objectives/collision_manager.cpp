/*
 * Turns what the player's vehicle touches into level events, picking the rule by the other
 * object's tag. Entering a trigger starts a failure, shows the parking gauge or offers a coupling;
 * staying in one fills the gauge or tests the coupling again. Delayed outcomes go through invoke,
 * by name, to level_fail_call and gotoComplete. A coupling swaps the solo truck for the rig, and
 * delivery_ then tells gotoComplete whether to release a trailer or complete the level.
 */
#include "game/objectives/collision_manager.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/cameras/rotate_.h"
#include "game/level/GameManager.h"
#include "game/objectives/end_point.h"
#include "game/objectives/pick_drop_point.h"
#include "game/objectives/trailer_delivery.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/follow_camera.h"

eng::Handle<collision_manager> collision_manager::instance;

namespace {

// Throws when the component is missing, so callers use the reference without a null test.
rotate_& orbit() {
  auto* r = GameManager::instance->rcc_cam->getComponent<rotate_>();
  if (!r) throw eng::MissingReference("rcc_cam has no rotate_");
  return *r;
}

}  // namespace

void collision_manager::onEnable() {
  instance = this;
}

void collision_manager::onTriggerEnter(eng::Collider& other) {
  eng::GameObject& o = other.gameObject();
  if (o.compareTag("isfailed")) {
    log(o.name());
    rotate_& r = orbit();
    r.factor_ = kFailZoneOrbit;
    r.setEnabled(true);
    // Between this rule and the hurdle rule, the first reason recorded is kept.
    if (GameManager::failReason.empty()) GameManager::failReason = "You drove into the water";
    invoke("level_fail_call", kFailZoneDelay);
  }
  if (o.compareTag("stand")) {
    GameManager::instance->ParkingImage->gameObject().setActive(true);
    signalTowards(o);
  }
  if (o.compareTag("stunt_fail")) GameManager::failWith("You crashed");
  if (o.compareTag("connecter")) offerCoupling(o, true);
}

void collision_manager::offerCoupling(eng::GameObject& point, bool entering) {
  // A real trailer takes the truck only when it reverses onto the kingpin lined up; a bare
  // coupling point couples whatever enters it.
  trailer_delivery* delivery = trailer_delivery::of(point);
  // Staying calls this with `entering` false, so a bare point couples on entry alone, while a real
  // trailer is tested again on each stay because the truck may enter before it is lined up.
  if (!delivery) {
    if (entering) coupleTrailer(point);
    return;
  }
  if (!delivery->coupled() && delivery->approach(gameObject()).ready()) coupleTrailer(point);
}

void collision_manager::signalTowards(const eng::GameObject& bay) {
  // Pulling into a bay, the indicator on the bay's side comes on by itself.
  auto* car = gameObject().getComponent<vehicle::CarController>();
  if (!car) return;
  // Projects the offset to the bay onto the vehicle's right axis: a bay 3 m to the right gives 3
  // and the right indicator, one 2 m to the left gives -2 and the left one. Straight ahead gives
  // 0, which counts as right.
  const float side = eng::dot(bay.position() - gameObject().position(), gameObject().right());
  car->setIndicator(side < 0 ? vehicle::Indicator::Left : vehicle::Indicator::Right);
}

void collision_manager::coupleTrailer(eng::GameObject& point) {
  if (auto* d = dummytrailer.get()) d->setActive(false);
  if (auto* marker = point.getComponent<eng::Renderer>()) marker->setEnabled(false);
  // With no rig set, the loose trailer and the marker are still hidden, but nothing is swapped and
  // no completion is scheduled.
  if (!trailer) return;
  GameManager& gm = *GameManager::instance;
  eng::GameObject& rig = *trailer;
  // A first place, 2 m above the solo truck; at a real trailer couple() moves the rig again, so it
  // has to run after this.
  rig.setPosition(onlyTruck->position() + eng::Vec3{0, 2, 0});
  auto* rigBody = rig.getComponent<eng::RigidBody>();
  if (!rigBody) throw eng::MissingReference("the trailer has no RigidBody");
  // Kinematic, the rig holds its place through the coupling pause; deliver() releases it when
  // there is a trailer.
  rigBody->setKinematic(true);
  gm.rcc_cam->setPosition(rig.position());
  gameObject().setEulerAngles(onlyTruck->eulerAngles());
  auto* follow = gm.rcc_cam->getComponent<vehicle::FollowCamera>();
  if (!follow) throw eng::MissingReference("rcc_cam has no FollowCamera");
  follow->setTarget(&rig);
  gm.confetti_part->setActive(true);
  // Scheduled before delivery_ is set below, which works because gotoComplete reads it after the 2
  // s delay.
  invoke("gotoComplete", kCouplingDelay);
  if (auto* truck = onlyTruck.get()) truck->setActive(false);
  rig.setActive(true);
  // A real trailer at the coupling point takes the rig on its kingpin, to deliver it.
  if (trailer_delivery* delivery = trailer_delivery::of(point)) {
    delivery->couple(rig);
    delivery_ = delivery;
  }
}

void collision_manager::onTriggerStay(eng::Collider& other) {
  eng::GameObject& bay = other.gameObject();
  if (bay.compareTag("connecter")) offerCoupling(bay, false);
  if (!bay.compareTag("stand")) return;
  GameManager& gm = *GameManager::instance;
  eng::Image& gauge = *gm.ParkingImage;
  const float f = gauge.fillAmount;
  if (f != 1.0f) {
    // At 0.1 per second an empty gauge needs 10 s of staying, whatever the frame length.
    gauge.fillAmount = f + kParkingRate * world().time().deltaTime();
    return;
  }
  // Full since the last step: the bay is done and reports nothing more.
  if (auto* box = bay.getComponent<eng::BoxCollider>()) world().destroy(*box);
  gm.thumbsup_->setActive(true);
  orbit().setEnabled(false);
  if (auto* car = gameObject().getComponent<vehicle::CarController>())
    car->setIndicator(vehicle::Indicator::Off);
}

void collision_manager::onCollisionEnter(const eng::Collision& collision) {
  if (!collision.gameObject().compareTag("Hurdle")) return;
  if (GameManager::failReason.empty()) GameManager::failReason = "You hit a hurdle";
  invoke("level_fail_call", kHurdleDelay);
  looseSound->play();
  rccCanvas->setActive(false);
}

void collision_manager::level_fail_call() {
  GameManager::instance->level_fail();
}

void collision_manager::gotoComplete() {
  log("ddw");
  // With a trailer to deliver, the coupling hands over the drive; its end point completes.
  if (auto* delivery = delivery_.get()) {
    // Emptied before the handover, so one coupling delivers once.
    delivery_ = eng::Handle<trailer_delivery>();
    delivery->deliver();
    return;
  }
  GameManager::instance->level_completed();
}

ENG_COMPONENT(collision_manager) {
  t.staticField("instance", &collision_manager::instance);
  t.field("rccCanvas", &collision_manager::rccCanvas);
  t.field("looseSound", &collision_manager::looseSound);
  t.field("pickedObjects", &collision_manager::pickedObjects);
  t.field("trailer", &collision_manager::trailer);
  t.field("onlyTruck", &collision_manager::onlyTruck);
  t.field("dummytrailer", &collision_manager::dummytrailer);
  t.field("connectingImage", &collision_manager::connectingImage);
  // These op names match the strings given to invoke above, so a rename has to change both places.
  t.op("level_fail_call", &collision_manager::level_fail_call);
  t.op("gotoComplete", &collision_manager::gotoComplete);
  t.check([](const collision_manager& c, eng::CheckReport& r) {
    // The coupling reads the solo truck's place before it tests it.
    if (c.trailer && !c.onlyTruck) r.fail("onlyTruck", "required when trailer is set");
    // Passenger stops and end points show and hide the riding passengers of the running level.
    const eng::World& w = c.world();
    // A scene with neither stops nor end points may leave pickedObjects short.
    if (w.findAllOfType<pick_drop_point>().empty() && w.findAllOfType<end_point>().empty()) return;
    if (r.atLeast("pickedObjects", c.pickedObjects.size(), collision_manager::kMaxLevels,
                  "one entry per level number of the mode"))
      for (size_t i = 0; i < c.pickedObjects.size(); ++i)
        if (!c.pickedObjects[i])
          r.fail("pickedObjects", "entry " + std::to_string(i) + " (level " +
                                      std::to_string(i + 1) + ") is not set");
  });
}
