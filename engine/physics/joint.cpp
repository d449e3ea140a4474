#include "engine/physics/joint.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_access.h"

namespace eng {

struct Joint::Impl {
  std::unique_ptr<btHingeConstraint> constraint;
  btRigidBody* a = nullptr;  // the bodies it was made with
  btRigidBody* b = nullptr;
  btDiscreteDynamicsWorld* world = nullptr;
  PhysicsWorld* physics = nullptr;  // the world it was made in
  float limit = 0;                  // the yaw limit it was given, degrees
  Handle<RigidBody> own, other;     // to tell whether they are still there
};

namespace {

// The one pre-step hook that keeps every joint of a world made; installed once per physics world.
struct JointStepper {
  std::weak_ptr<bool> hook;
};

void ensureStepper(World& world) {
  auto* physics = world.service<PhysicsWorld>();
  if (!physics) return;
  auto* stepper = world.service<JointStepper>();
  if (!stepper) stepper = &world.ownService(std::make_unique<JointStepper>());
  if (auto live = stepper->hook.lock(); live && *live) return;
  auto live = std::make_shared<bool>(true);
  stepper->hook = live;
  World* w = &world;
  physics->addPreStepHook([w, live](double) {
    for (Joint* j : w->findAllOfType<Joint>())
      if (j->isActiveAndEnabled()) w->guard("Joint.sync", [&] { j->sync(); });
  });
}

}  // namespace

Joint::Joint() = default;

Joint::~Joint() {
  release();
}

void Joint::connect(RigidBody& other, Vec3 otherAnchor) {
  release();
  connectedBody = &other;
  connectedAnchor = otherAnchor;
  if (isActiveAndEnabled()) sync();
}

void Joint::disconnect() {
  release();
  connectedBody = Handle<RigidBody>();
}

bool Joint::connected() const {
  return impl_ && impl_->constraint;
}

float Joint::yawAngle() const {
  RigidBody* other = connectedBody.get();
  if (!connected() || !other) return 0;
  const Quat rel = other->gameObject().rotation().inverse() * gameObject().rotation();
  const Vec3 f = rel * Vec3::forward();
  return std::atan2(f.x, f.z) * kRadToDeg;
}

void Joint::onEnable() {
  ensureStepper(world());
}

void Joint::onDisable() {
  release();
}

void Joint::onDestroy() {
  release();
}

void Joint::release() {
  if (!impl_ || !impl_->constraint) return;
  // Bullet lets go of the constraint through both bodies: only while the physics world and both
  // bodies are still there (a physics world that went first took the bodies with it).
  const bool live = impl_->physics && world().service<PhysicsWorld>() == impl_->physics;
  if (live && impl_->own && impl_->other) impl_->world->removeConstraint(impl_->constraint.get());
  impl_->constraint.reset();
  impl_->a = impl_->b = nullptr;
}

void Joint::sync() {
  RigidBody* other = connectedBody.get();
  auto* ownBody = gameObject().getComponent<RigidBody>();
  auto* physics = world().service<PhysicsWorld>();
  btRigidBody* a =
      ownBody && ownBody->isActiveAndEnabled() ? physics::bulletBody(*ownBody) : nullptr;
  btRigidBody* b = other && other->isActiveAndEnabled() ? physics::bulletBody(*other) : nullptr;
  if (impl_ && impl_->constraint && impl_->a == a && impl_->b == b && a && b) {
    if (impl_->limit != yawLimit) setLimit();
    return;
  }
  release();
  if (!a || !b || !physics) return;
  if (!impl_) impl_ = std::make_unique<Impl>();
  // A hinge about both bodies' up axes through the point, its swing limited either way.
  const btVector3 up(0, 1, 0);
  auto c = std::make_unique<btHingeConstraint>(*a, *b, physics::toBullet(anchor),
                                               physics::toBullet(connectedAnchor), up, up);

  impl_->world = physics::bulletWorld(*physics);
  impl_->physics = physics;
  impl_->world->addConstraint(c.get(), true);
  a->activate(true);
  b->activate(true);
  impl_->constraint = std::move(c);
  impl_->a = a;
  impl_->b = b;
  impl_->own = ownBody;
  impl_->other = other;
  setLimit();
}

void Joint::setLimit() {
  impl_->limit = yawLimit;
  impl_->constraint->setLimit(-yawLimit * kDegToRad, yawLimit * kDegToRad, 0.9f, 0.3f, 0.8f);
}

ENG_COMPONENT(Joint) {
  using J = Joint;
  t.field("connectedBody", &J::connectedBody);
  t.field("anchor", &J::anchor);
  t.field("connectedAnchor", &J::connectedAnchor);
  t.field("yawLimit", &J::yawLimit);
}

}  // namespace eng
