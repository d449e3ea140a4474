#include "packages/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/bullet_access.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/presets.h"
#include "packages/vehicle/vehicle_settings.h"

namespace vehicle {

namespace {

constexpr float kMsToKmh = 3.6f;
// Below this speed with no throttle the vehicle is held still, so it neither creeps on a slope
// nor jitters on its springs.
constexpr float kHoldSpeed = 0.15f;  // m/s
// Slower than this counts as standing, for choosing forward or reverse.
constexpr float kStandstill = 0.5f;  // m/s
// A touch slower than this along the contact normal is no knock.
constexpr float kImpactSpeed = 1.0f;  // m/s
// Indicator lamps: on for half of each period.
constexpr double kIndicatorPeriod = 1.0 / 1.5;  // s

// Installs, once per physics world, the pre-step hook that runs every car controller before the
// step. The hook holds a token that dies with it (when its physics world goes), so a later physics
// world of the same World gets a hook of its own.
struct HookToken {
  std::shared_ptr<bool> live = std::make_shared<bool>(true);
  ~HookToken() { *live = false; }
};
struct VehicleStepper {
  std::weak_ptr<bool> hook;
  bool installed() const {
    auto live = hook.lock();
    return live && *live;
  }
};

void ensureStepper(eng::World& world) {
  auto* physics = world.service<eng::PhysicsWorld>();
  if (!physics) return;
  auto* stepper = world.service<VehicleStepper>();
  if (!stepper) stepper = &world.ownService(std::make_unique<VehicleStepper>());
  if (stepper->installed()) return;
  auto token = std::make_shared<HookToken>();
  stepper->hook = token->live;
  eng::World* w = &world;
  physics->addPreStepHook([w, token](double seconds) {
    for (CarController* c : w->findAllOfType<CarController>())
      if (c->isActiveAndEnabled())
        w->guard("CarController.fixedStep", [&] { c->fixedStep(seconds); });
  });
}

// Bullet's ray test against a convex shape is a convex cast that converges only to a tolerance
// that grows with the shape's size, so a wheel on a large ground box would read a compression
// that wobbles by centimetres from step to step and bounce the vehicle; it is also the dearest
// part of a wheel's step. Boxes (on their own or in a body's compound) are hit exactly, with slabs
// in the box's own frame; a triangle mesh gets Bullet's plain ray test against its triangles;
// other shapes keep Bullet's answer. Returns false for no hit.
bool exactBoxHit(const btCollisionShape& shape, const btTransform& xf, const btVector3& from,
                 const btVector3& to, btScalar& fraction, btVector3& normal) {
  const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
  const btTransform inv = xf.inverse();
  const btVector3 a = inv * from, d = inv * to - a;
  btScalar tmin = 0, tmax = 1;
  int axis = -1;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-9f) {
      if (a[k] < -half[k] || a[k] > half[k]) return false;
      continue;
    }
    btScalar t1 = (-half[k] - a[k]) / d[k], t2 = (half[k] - a[k]) / d[k];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = k;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  fraction = tmin;
  btVector3 n(0, 0, 0);
  if (axis >= 0)
    n[axis] = d[axis] > 0 ? -1 : 1;
  else
    n = -d.normalized();  // starts inside the box: push straight back along the ray
  normal = xf.getBasis() * n;
  return true;
}

// The share of the weight each axle carries standing (summing to 1, balanced about the centre
// of mass at z = 0): the shares closest to equal that balance, none below a tenth of equal.
std::vector<float> axleShares(const std::vector<float>& axles) {
  const size_t k = axles.size();
  std::vector<float> out(k, k > 0 ? 1.0f / static_cast<float>(k) : 0);
  if (k < 2) return out;
  float mean = 0;
  for (float z : axles) mean += z;
  mean /= static_cast<float>(k);
  float spread = 0;
  for (float z : axles) spread += (z - mean) * (z - mean);
  if (spread < 1e-6f) return out;
  const float beta = -mean / spread;
  float sum = 0;
  for (size_t a = 0; a < k; ++a) {
    out[a] = std::max(0.1f / static_cast<float>(k),
                      1.0f / static_cast<float>(k) + beta * (axles[a] - mean));
    sum += out[a];
  }
  for (float& s : out) s /= sum;
  return out;
}

// One shape at pose `xf` against the ray; false for no hit.
bool shapeHit(const btCollisionObject& obj, const btCollisionShape& shape, const btTransform& xf,
              const btVector3& from, const btVector3& to, btScalar& fraction, btVector3& normal) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      return exactBoxHit(shape, xf, from, to, fraction, normal);
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      bool hit = false;
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        btScalar f = 1;
        btVector3 n;
        if (shapeHit(obj, *compound.getChildShape(i), xf * compound.getChildTransform(i), from, to,
                     f, n) &&
            (!hit || f < fraction)) {
          hit = true;
          fraction = f;
          normal = n;
        }
      }
      return hit;
    }
    default: {
      btCollisionWorld::ClosestRayResultCallback ray(from, to);
      btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
      a.setOrigin(from);
      b.setOrigin(to);
      btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(&obj), &shape, xf, ray);
      if (!ray.hasHit()) return false;
      fraction = ray.m_closestHitFraction;
      normal = ray.m_hitNormalWorld;
      return true;
    }
  }
}

// The nearest solid hit along a wheel ray: triggers and the vehicle's own body are skipped. The
// broadphase gives the objects whose bounds the ray crosses; each is then hit as above.
struct WheelRay : btBroadphaseRayCallback {
  WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : from_(from), to_(to), self_(self) {
    btVector3 dir = (to - from).normalized();
    for (int k = 0; k < 3; ++k) {
      m_rayDirectionInverse[k] = dir[k] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[k];
      m_signs[k] = m_rayDirectionInverse[k] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (!(proxy->m_collisionFilterGroup & eng::physics::kSolidMask) ||
        !(proxy->m_collisionFilterMask & eng::physics::kGroupQuery))
      return true;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == self_ || !obj->hasContactResponse()) return true;
    btScalar f = 1;
    btVector3 n;
    if (shapeHit(*obj, *obj->getCollisionShape(), obj->getWorldTransform(), from_, to_, f, n) &&
        (!hit || f < fraction)) {
      hit = obj;
      fraction = f;
      normal = n;
    }
    return true;
  }
  btVector3 from_, to_;
  const btCollisionObject* self_;
  const btCollisionObject* hit = nullptr;
  btScalar fraction = 1;
  btVector3 normal{0, 1, 0};
};

btVector3 flatten(const btVector3& v, const btVector3& normal) {
  btVector3 r = v - normal * v.dot(normal);
  btScalar len = r.length();
  return len > 1e-6f ? r / len : btVector3(0, 0, 0);
}

}  // namespace

void CarController::setThrottle(float v) {
  throttle_ = std::isnan(v) ? 0 : eng::clampf(v, -1, 1);
}
void CarController::setSteering(float v) {
  steering_ = std::isnan(v) ? 0 : eng::clampf(v, -1, 1);
}
void CarController::setBrake(float v) {
  brake_ = std::isnan(v) ? 0 : eng::clampf(v, 0, 1);
}
void CarController::setIndicatorIndex(int i) {
  indicator_ = (i >= 0 && i <= 3) ? static_cast<Indicator>(i) : Indicator::Off;
}

bool CarController::indicatorLit() const {
  if (indicator_ == Indicator::Off) return false;
  return std::fmod(world().time().time(), kIndicatorPeriod) < kIndicatorPeriod / 2;
}

float CarController::steerLimit(float speedKmh) const {
  float t = steerNarrowingSpeedKmh > 0 ? std::fabs(speedKmh) / steerNarrowingSpeedKmh : 1;
  return eng::lerpf(maxSteerAngle, highSpeedSteerAngle, t);
}

eng::RigidBody* CarController::body() const {
  return gameObject().getComponent<eng::RigidBody>();
}

float CarController::speedKmh() const {
  auto* rb = body();
  if (!rb) return 0;
  return eng::dot(rb->velocity(), gameObject().forward()) * kMsToKmh;
}

void CarController::onCreate() {
  if (model.empty()) return;
  const VehiclePreset* preset = findModel(model);
  if (!preset) throw std::runtime_error("no vehicle model \"" + model + "\"");
  applyPreset(*this, *preset);
}

void CarController::onEnable() {
  ensureStepper(world());
}

namespace {
bool readsInput(const CarController& c) {
  return c.controllable && VehicleSettings::controlType != ControlType::Custom;
}
}  // namespace

void CarController::onUpdate() {
  // Keys that act once per press are read per frame: a frame may run no physics step.
  if (!readsInput(*this)) return;
  auto* input = world().service<eng::Input>();
  if (!input) return;
  auto toggle = [&](const char* key, Indicator which) {
    if (input->keyDown(key)) indicator_ = indicator_ == which ? Indicator::Off : which;
  };
  toggle("q", Indicator::Left);
  toggle("e", Indicator::Right);
  toggle("x", Indicator::Hazard);
  horn = input->keyHeld("b");
}

void CarController::onCollisionEnter(const eng::Collision& collision) {
  const float speed = std::fabs(eng::dot(collision.relativeVelocity, collision.normal));
  if (speed < kImpactSpeed) return;
  ++impacts;
  lastImpactSpeed = speed;
}

void CarController::readInputs() {
  if (!readsInput(*this)) return;
  if (auto* input = world().service<eng::Input>()) {
    setThrottle(input->throttle());
    setSteering(input->steering());
    setBrake(input->brake());
    setHandbrake(input->handbrake());
  }
}

void CarController::choosePedals(float forwardSpeed, float dt, float& accelerator, float& braking) {
  // Going forward the negative throttle is the brake pedal, in reverse the positive one; held at
  // a standstill it changes direction.
  auto split = [&] {
    const float go = drive_.reverse() ? -throttle_ : throttle_;
    accelerator = std::max(go, 0.0f);
    braking = std::max(brake_, std::max(-go, 0.0f));
    return go;
  };
  const float go = split();
  if (go < -0.05f && std::fabs(forwardSpeed) < kStandstill) {
    standstillBrake_ += dt;
    if (standstillBrake_ >= reverseHoldSeconds || drive_.reverse()) {
      drive_.setReverse(!drive_.reverse());
      standstillBrake_ = 0;
      split();
    }
  } else {
    standstillBrake_ = 0;
  }
}

void CarController::fixedStep(double seconds) {
  eng::RigidBody* rb = body();
  auto* physics = world().service<eng::PhysicsWorld>();
  if (!rb || !physics || rb->isKinematic || !rb->inPhysicsWorld()) {
    wheelsOnGround = 0;
    currentSpeedKmh = 0;
    return;
  }
  btRigidBody* chassis = eng::physics::bulletBody(*rb);
  btDiscreteDynamicsWorld* bw = eng::physics::bulletWorld(*physics);
  if (!chassis || !bw || chassis->getInvMass() <= 0) return;
  chassis->setActivationState(DISABLE_DEACTIVATION);
  readInputs();

  const float dt = static_cast<float>(seconds);
  const float mass = 1.0f / chassis->getInvMass();
  const float g = physics->gravity().length();
  const btTransform& xf = chassis->getWorldTransform();
  const btMatrix3x3& basis = xf.getBasis();
  const btVector3 up = basis * btVector3(0, 1, 0);
  const btVector3 fwd = basis * btVector3(0, 0, 1);
  const btVector3 right = basis * btVector3(1, 0, 0);
  const btVector3 com = chassis->getCenterOfMassPosition();
  const btVector3 linVel = chassis->getLinearVelocity();
  const float forwardSpeed = linVel.dot(fwd);
  currentSpeedKmh = forwardSpeed * kMsToKmh;
  const float speedKmhAbs = std::fabs(currentSpeedKmh);

  // Steering turns towards the requested angle at a limited rate, within the speed's limit.
  float target = steering_ * steerLimit(currentSpeedKmh);
  steerAngle = eng::moveTowardsf(steerAngle, target, steerRate * dt);

  // The pedals, then the engine: the speed limiter closes the throttle near the top speed.
  float accelerator = 0, braking = 0;
  choosePedals(forwardSpeed, dt, accelerator, braking);
  const float limit = drive_.reverse() ? maxReverseSpeedKmh : maxSpeedKmh;
  accelerator *= eng::clamp01((limit - speedKmhAbs) / 3.0f);
  const float wheelTorque =
      drive_.step(drivetrain, dt, forwardSpeed / std::max(wheelRadius, 0.05f), accelerator);
  engineRpm = drive_.rpm();
  gear = drive_.gear();
  brakeLights = braking > 0.05f;
  reverseLights = drive_.reverse();
  const float drive = wheelTorque / std::max(wheelRadius, 0.05f);  // N at the ground, in total

  // Pass 1: where each wheel touches the ground.
  const int n = wheelCount();
  compression_.resize(n);
  wheels_.resize(n);
  struct Contact {
    bool hit = false;
    btVector3 point, normal, mount;
    bool steered = false, driven = false, locked = false;
    float load = 0;
  };
  std::vector<Contact> contacts(n);
  const float rayLength = suspensionTravel + wheelRadius;
  int driven = 0;
  wheelsOnGround = 0;
  for (int i = 0; i < n; ++i) {
    int axle = i / 2;
    float side = (i % 2 == 0) ? -halfTrack : halfTrack;
    Contact& c = contacts[i];
    c.steered = axle < steeredAxles;
    c.driven = axle >= firstDrivenAxle;
    c.locked = handbrake_ && !c.steered;
    c.mount = xf * btVector3(side, mountHeight, axles[axle]);
    btVector3 to = c.mount - up * rayLength;
    WheelRay ray(c.mount, to, chassis);
    bw->getBroadphase()->rayTest(c.mount, to, ray);
    compression_[i] = 0;
    WheelState& w = wheels_[i];
    w.hub = {side, mountHeight - suspensionTravel, axles[axle]};
    w.grounded = false;
    if (!ray.hit) continue;
    c.hit = true;
    c.point = c.mount.lerp(to, ray.fraction);
    c.normal = ray.normal.normalized();
    compression_[i] = rayLength * (1 - ray.fraction);
    w.hub.y = mountHeight - (rayLength * ray.fraction - wheelRadius);
    w.grounded = true;
    ++wheelsOnGround;
    if (c.driven && !c.locked) ++driven;
  }
  if (wheelsOnGround == 0) {
    for (WheelState& w : wheels_) w.slip = 0;
    spinWheels(dt);
    return;
  }

  // Each wheel's steering angle: the inner wheel turns further than the outer, so both roll
  // about one point level with the middle of the unsteered axles.
  float rearZ = 0;
  int rear = 0;
  for (int a = steeredAxles; a < static_cast<int>(axles.size()); ++a) rearZ += axles[a], ++rear;
  rearZ = rear > 0 ? rearZ / static_cast<float>(rear) : axles.back();
  const float mean = std::fabs(steerAngle) * eng::kDegToRad;
  const float frontBase = axles.front() - rearZ;
  const float radius = mean > 1e-4f && frontBase > 0.1f ? frontBase / std::tan(mean) : 0;
  for (int i = 0; i < n; ++i) {
    float angle = 0;
    const int axle = i / 2;
    if (axle < steeredAxles) {
      angle = steerAngle;
      if (radius > 0) {
        const bool inner = (i % 2 == 0) == (steerAngle < 0);
        const float r = std::max(0.1f, radius + (inner ? -halfTrack : halfTrack));
        angle = std::copysign(std::atan((axles[axle] - rearZ) / r) * eng::kRadToDeg, steerAngle);
      }
    }
    wheels_[i].steerDegrees = angle;
  }

  // Pass 2: springs and anti-roll bars give each wheel its load. Each axle's springs are rated
  // for the share of the weight it carries standing, so the body sits level whatever the
  // axles' spacing about the centre of mass.
  const float omega = 2 * eng::kPi * suspensionFrequency;
  const std::vector<float> shares = axleShares(axles);
  const float groundShare = mass / static_cast<float>(wheelsOnGround);
  for (int i = 0; i < n; ++i) {
    Contact& c = contacts[i];
    if (!c.hit) continue;
    btVector3 relMount = c.mount - com;
    float vUp = chassis->getVelocityInLocalPoint(relMount).dot(up);
    const float sprungShare = mass * shares[static_cast<size_t>(i / 2)] / 2;
    c.load = sprungShare * (omega * omega * compression_[i] - 2 * dampingRatio * omega * vUp);
    const int other = i ^ 1;
    c.load += antiRoll * (compression_[i] - compression_[other]);
    c.load = std::max(c.load, 0.0f);
    chassis->applyImpulse(up * (c.load * dt), c.point - com);
  }

  // Pass 3: drive, brakes and grip, per wheel.
  const float brakeShare = braking * maxBrakeForce / static_cast<float>(wheelsOnGround);
  for (int i = 0; i < n; ++i) {
    const Contact& c = contacts[i];
    WheelState& w = wheels_[i];
    w.locked = c.locked;
    w.slip = 0;
    if (!c.hit) continue;
    btVector3 rel = c.point - com;
    const float steerRad = w.steerDegrees * eng::kDegToRad;
    btVector3 heading = c.steered ? fwd * std::cos(steerRad) + right * std::sin(steerRad) : fwd;
    btVector3 wheelFwd = flatten(heading, c.normal);
    btVector3 wheelSide = flatten(c.normal.cross(wheelFwd), c.normal);
    btVector3 v = chassis->getVelocityInLocalPoint(rel);
    float vSide = v.dot(wheelSide), vFwd = v.dot(wheelFwd);
    w.radPerSec = c.locked ? 0 : vFwd / std::max(wheelRadius, 0.05f);

    float jSide, jFwd, limit;
    if (c.locked) {
      // A locked tyre slides: its friction stops the contact from both sides at once.
      jSide = -vSide * groundShare;
      jFwd = -vFwd * groundShare;
      limit = gripCoefficient * lockedGrip * c.load * dt;
    } else {
      jSide = -vSide * groundShare * sideGrip;
      jFwd = (c.driven && driven > 0) ? drive / static_cast<float>(driven) * dt : 0;
      if (brakeShare > 0) {
        float jBrake = std::min(brakeShare * dt, std::fabs(vFwd) * groundShare);
        jFwd -= std::copysign(jBrake, vFwd);
      }
      limit = gripCoefficient * c.load * dt;
    }
    float total = std::sqrt(jSide * jSide + jFwd * jFwd);
    if (total > limit && total > 0) {
      w.slip = (total - limit) / groundShare;
      jSide *= limit / total;
      jFwd *= limit / total;
    }
    chassis->applyImpulse(wheelFwd * jFwd, rel);
    // Side grip acts near the centre of mass's height: a small roll influence keeps tall
    // vehicles upright in corners.
    btVector3 relSide = rel - up * (rel.dot(up) * (1 - rollInfluence));
    chassis->applyImpulse(wheelSide * jSide, relSide);
  }
  spinWheels(dt);

  // Once for the whole vehicle: rolling resistance and air drag, never reversing the motion.
  btVector3 vel = chassis->getLinearVelocity();
  float vf = vel.dot(fwd);
  float resist = (rollingResistance * mass * g + airDrag * vf * vf) * dt;
  resist = std::min(resist, std::fabs(vf) * mass);
  chassis->applyCentralImpulse(-fwd * std::copysign(resist, vf));

  // Standing with no throttle: hold the vehicle where it is.
  if (accelerator < 0.05f && holdAtStandstill) {
    btVector3 groundNormal = contacts[0].hit ? contacts[0].normal : up;
    btVector3 v = chassis->getLinearVelocity();
    btVector3 flat = v - groundNormal * v.dot(groundNormal);
    if (flat.length() < kHoldSpeed) {
      chassis->applyCentralImpulse(-flat * mass);
      btVector3 w = chassis->getAngularVelocity();
      chassis->setAngularVelocity(w - up * w.dot(up));
    }
  }
}

void CarController::spinWheels(float dt) {
  for (WheelState& w : wheels_) {
    // A wheel in the air runs down slowly.
    if (!w.grounded) w.radPerSec *= std::max(0.0f, 1 - 0.5f * dt);
    if (w.locked) w.radPerSec = 0;
    w.spinDegrees = std::fmod(w.spinDegrees + w.radPerSec * dt * eng::kRadToDeg, 360.0f);
    if (w.spinDegrees < 0) w.spinDegrees += 360;
  }
}

}  // namespace vehicle

ENG_COMPONENT_NAMED(vehicle::CarController, "CarController") {
  using C = vehicle::CarController;
  t.field("model", &C::model);
  t.field("axles", &C::axles);
  t.field("halfTrack", &C::halfTrack);
  t.field("mountHeight", &C::mountHeight);
  t.field("wheelRadius", &C::wheelRadius);
  t.field("suspensionTravel", &C::suspensionTravel);
  t.field("suspensionFrequency", &C::suspensionFrequency);
  t.field("dampingRatio", &C::dampingRatio);
  t.field("antiRoll", &C::antiRoll);
  t.field("steeredAxles", &C::steeredAxles);
  t.field("firstDrivenAxle", &C::firstDrivenAxle);
  t.field("drivetrain", &C::drivetrain);
  t.field("maxBrakeForce", &C::maxBrakeForce);
  t.field("maxSpeedKmh", &C::maxSpeedKmh);
  t.field("maxReverseSpeedKmh", &C::maxReverseSpeedKmh);
  t.field("reverseHoldSeconds", &C::reverseHoldSeconds);
  t.field("gripCoefficient", &C::gripCoefficient);
  t.field("lockedGrip", &C::lockedGrip);
  t.field("sideGrip", &C::sideGrip);
  t.field("rollInfluence", &C::rollInfluence);
  t.field("rollingResistance", &C::rollingResistance);
  t.field("airDrag", &C::airDrag);
  t.field("maxSteerAngle", &C::maxSteerAngle);
  t.field("highSpeedSteerAngle", &C::highSpeedSteerAngle);
  t.field("steerNarrowingSpeedKmh", &C::steerNarrowingSpeedKmh);
  t.field("steerRate", &C::steerRate);
  t.field("controllable", &C::controllable);
  t.field("holdAtStandstill", &C::holdAtStandstill);
  t.field("currentSpeedKmh", &C::currentSpeedKmh);
  t.field("steerAngle", &C::steerAngle);
  t.field("wheelsOnGround", &C::wheelsOnGround);
  t.field("engineRpm", &C::engineRpm);
  t.field("gear", &C::gear);
  t.field("brakeLights", &C::brakeLights);
  t.field("reverseLights", &C::reverseLights);
  t.field("horn", &C::horn);
  t.field("impacts", &C::impacts);
  t.field("lastImpactSpeed", &C::lastImpactSpeed);
  t.op("setThrottle", &C::setThrottle);
  t.op("setSteering", &C::setSteering);
  t.op("setBrake", &C::setBrake);
  t.op("setHandbrake", &C::setHandbrake);
  t.op("setIndicator", &C::setIndicatorIndex);
  t.op("setHorn", &C::setHorn);
  t.check([](const C& c, eng::CheckReport& r) {
    if (c.axles.size() < 2 && c.model.empty())
      r.fail("axles", "a vehicle needs at least two axles (four wheels)");
    if (!c.model.empty() && !vehicle::findModel(c.model))
      r.fail("model", "no vehicle model \"" + c.model + "\"");
    if (!c.gameObject().getComponent<eng::RigidBody>())
      r.fail("axles", "the vehicle's object has no RigidBody");
  });
}
