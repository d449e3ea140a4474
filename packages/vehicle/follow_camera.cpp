#include "packages/vehicle/follow_camera.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace vehicle {

namespace {

// The heading of an object about the up axis, from its forward axis flattened onto the ground.
float headingOf(const eng::GameObject& o) {
  eng::Vec3 f = o.forward();
  if (f.x * f.x + f.z * f.z < 1e-6f) return 0;
  return std::atan2(f.x, f.z) * eng::kRadToDeg;
}

// The shortest signed turn from `from` to `to`, in (-180, 180].
float deltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

std::string FollowCamera::targetName() const {
  auto* t = target.get();
  return t ? t->name() : std::string();
}

eng::Vec3 FollowCamera::chasePosition(const eng::GameObject& t) const {
  float rad = heading_ * eng::kDegToRad;
  eng::Vec3 back{-std::sin(rad) * distance, 0, -std::cos(rad) * distance};
  return t.position() + back + eng::Vec3::up() * height;
}

void FollowCamera::onEnable() {
  // Take up the chase from the current heading of the target, not a stale one.
  headingValid_ = false;
  velocity_ = {};
}

void FollowCamera::snap() {
  auto* t = target.get();
  if (!t) return;
  heading_ = headingOf(*t);
  headingValid_ = true;
  velocity_ = {};
  gameObject().setPosition(chasePosition(*t));
  gameObject().lookAt(t->position() + eng::Vec3::up() * lookHeight);
}

void FollowCamera::onLateUpdate() {
  auto* t = target.get();
  if (!t) return;
  float dt = world().time().deltaTime();
  float want = headingOf(*t);
  if (!headingValid_) {
    heading_ = want;
    headingValid_ = true;
  } else {
    float blend = 1.0f - std::exp(-rotationSharpness * dt);
    heading_ += deltaAngle(heading_, want) * blend;
  }
  eng::GameObject& self = gameObject();
  self.setPosition(eng::smoothDamp(self.position(), chasePosition(*t), velocity_, smoothTime, dt));
  self.lookAt(t->position() + eng::Vec3::up() * lookHeight);
}

}  // namespace vehicle

ENG_COMPONENT_NAMED(vehicle::FollowCamera, "FollowCamera") {
  t.field("target", &vehicle::FollowCamera::target);
  t.field("distance", &vehicle::FollowCamera::distance);
  t.field("height", &vehicle::FollowCamera::height);
  t.field("lookHeight", &vehicle::FollowCamera::lookHeight);
  t.field("smoothTime", &vehicle::FollowCamera::smoothTime);
  t.field("rotationSharpness", &vehicle::FollowCamera::rotationSharpness);
  t.op("snap", &vehicle::FollowCamera::snap);
}
