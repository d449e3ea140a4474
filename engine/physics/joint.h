// A hinge holding this object's rigid body to another body at one point, like a trailer's
// kingpin in a tractor's fifth wheel: the point stays together and the bodies turn about it,
// about their shared up axis only, each way up to `yawLimit` (a trailer's jack-knife limit). The
// two bodies do not collide with each other while joined.
//
// `anchor` is the point in this object's frame; `connectedAnchor` the point it is held to, in the
// connected object's frame (the bodies are pulled together there if they start apart). The joint
// is made before the next physics step once both bodies are in the physics world, and undone when
// either side goes (the joint or its object disabled, the connected body gone or disabled).
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"

namespace eng {

class Joint : public Component {
 public:
  Handle<RigidBody> connectedBody;
  Vec3 anchor;
  Vec3 connectedAnchor;
  float yawLimit = 80;  // degrees either way

  Joint();
  ~Joint() override;

  // Joins this body to `other`, the point `otherAnchor` of `other`'s object being where
  // `anchor` is held; replaces any earlier connection.
  void connect(RigidBody& other, Vec3 otherAnchor);
  void disconnect();
  // Joined in the physics world now.
  bool connected() const;
  // This body's heading relative to the connected body's, in degrees, positive when this body's
  // front points to the connected body's right (0 when not connected).
  float yawAngle() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Makes or mends the physics joint (the physics world's pre-step hook calls it).
  void sync();

  struct Impl;

 private:
  void release();
  void setLimit();
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
