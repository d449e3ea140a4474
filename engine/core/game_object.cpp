/*
 * Keeps a scene object's place in the tree, its tag, its active state and its components in step
 * with the world's own lists. The transform is stored as local values only: world values are
 * worked out by walking up the parents on each call, and world setters convert to local ones and
 * pass through the local setters, which end in transformChanged(). Changes of the cached active
 * state are handed to the world, which updates the subtree.
 */
#include "engine/core/game_object.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace eng {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  // The object leaves the index while tag_ still holds the old value and joins it again once the
  // new one is in place.
  world_->unindexTag(*this);
  tag_ = std::move(tag);
  world_->indexTag(*this);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy_;
  activeSelf_ = active;
  // Under an inactive parent, setActive(true) changes activeSelf_ alone: was and now are both
  // false, so nothing is propagated until the parent becomes active.
  bool now = active && (parent_ == nullptr || parent_->activeInHierarchy_);
  if (was != now) world_->propagateActive(*this, now);
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (auto* c : children_.view())
    if (c->name_ == name) return c;
  return nullptr;
}

bool GameObject::isDescendantOf(const GameObject* ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

bool GameObject::setParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_) return true;
  // A cycle would make the upward walks in path(), position() and isDescendantOf() endless. A null
  // parent is allowed and means the world's roots.
  if (parent == this || (parent && parent->isDescendantOf(this))) {
    world_->console().error("setParent: \"" + path() +
                            "\" cannot be moved under itself or its own descendant");
    return false;
  }
  // Read before parent_ changes, because both values are computed through the current parent.
  Vec3 wp = position();
  Quat wr = rotation();
  auto& oldList = parent_ ? parent_->children_ : world_->roots_;
  oldList.remove(this);
  oldList.tidy();
  parent_ = parent;
  (parent_ ? parent_->children_ : world_->roots_).add(this);
  // Only position and rotation are restored. The local scale stays, so moving from an unscaled
  // parent to one scaled by 2 doubles the object's size.
  if (keepWorld) {
    setPositionAndRotation(wp, wr);
  } else {
    // The local values are the same, but they now mean another world pose, so the change is still
    // counted.
    transformChanged();
  }
  // Done last, so that whatever the activation runs finds the object already under its new parent
  // and in its final pose.
  bool now = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
  if (now != activeInHierarchy_) world_->propagateActive(*this, now);
  return true;
}

// Raises this object's own version, not those of its descendants, though their world poses move
// too; the world's epoch rises for a change to any object.
void GameObject::transformChanged() {
  ++transformVersion_;
  ++world_->transformEpoch_;
  // moveNoted_ keeps an object that moves several times from being listed twice.
  if (world_->moveFollowers_ > 0 && !moveNoted_) {
    moveNoted_ = true;
    world_->moved_.push_back(this);
  }
}

std::string GameObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

void GameObject::setLocalPosition(Vec3 p) {
  localPos_ = p;
  transformChanged();
}

void GameObject::setLocalRotation(Quat q) {
  // Stored at unit length because Quat::inverse() only negates x, y and z, which is the inverse of
  // a unit quaternion alone.
  localRot_ = q.normalized();
  transformChanged();
}

void GameObject::setLocalScale(Vec3 s) {
  localScale_ = s;
  transformChanged();
}

static Vec3 scaleBy(Vec3 a, Vec3 s) {
  return {a.x * s.x, a.y * s.y, a.z * s.z};
}
static Vec3 unscaleBy(Vec3 a, Vec3 s) {
  // An axis scaled to zero has no inverse; it yields 0 rather than an infinity or NaN.
  auto div = [](float x, float d) { return d == 0 ? 0.0f : x / d; };
  return {div(a.x, s.x), div(a.y, s.y), div(a.z, s.z)};
}

// Scale, then rotation, then offset, then the parent's turn. With a root at (10, 0, 0) scaled by
// 2, local (1, 0, 0) becomes (2, 0, 0) and then (12, 0, 0).
Vec3 GameObject::transformPoint(Vec3 local) const {
  Vec3 p = localRot_ * scaleBy(local, localScale_) + localPos_;
  return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint in reverse, outermost ancestor first: for the same root, 12 - 10 = 2, and
// 2 / 2 = 1.
Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  return unscaleBy(localRot_.inverse() * (p - localPos_), localScale_);
}

// An object's own rotation and scale do not move its origin, so the walk starts at the parent.
Vec3 GameObject::position() const {
  return parent_ ? parent_->transformPoint(localPos_) : localPos_;
}

Quat GameObject::rotation() const {
  return parent_ ? parent_->rotation() * localRot_ : localRot_;
}

void GameObject::setPosition(Vec3 p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void GameObject::setRotation(Quat q) {
  setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void GameObject::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

void GameObject::rotate(Vec3 eulerDegrees, bool self) {
  Quat r = Quat::euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (self)
    setLocalRotation(localRot_ * r);
  else
    setRotation(r * rotation());
}

void GameObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat r = Quat::angleAxis(degrees, axis);
  Vec3 p = position();
  // The offset from the point is what turns: from (2, 0, 0), 90 degrees about the up axis through
  // the origin leads to (0, 0, -2).
  setPosition(point + r * (p - point));
  setRotation(r * rotation());
}

void GameObject::lookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - position();
  // A target closer than about 1e-6 gives no usable direction, so the rotation is left alone.
  if (d.lengthSquared() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, up));
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  c->object_ = this;
  // addComponent(const ComponentType&) has already set the type; otherwise it is found from the
  // object's dynamic type and may stay null when unregistered.
  if (!c->type_) c->type_ = world_->registry().find(std::type_index(typeid(ref)));
  // A registered type's mask replaces the one set by the addComponent template; an unregistered
  // type keeps the latter.
  if (c->type_) c->frameCallbacks_ = c->type_->frameCallbacks();
  components_.push_back(std::move(c));
  // ref stays valid after the move, since only the owning pointer moved. The component is owned,
  // linked and indexed before activation can run its callbacks.
  world_->indexComponent(ref);
  if (activeInHierarchy_) world_->activateComponent(ref);
  return ref;
}

Component* GameObject::addComponent(std::string_view typeName) {
  const ComponentType* t = world_->registry().find(typeName);
  return t ? addComponent(*t) : nullptr;
}

Component* GameObject::addComponent(const ComponentType& type) {
  if (!type.instantiable()) return nullptr;
  auto c = type.create();
  c->type_ = &type;
  return &attach(std::move(c));
}

Component* GameObject::getComponent(std::string_view typeName) const {
  const ComponentType* want = world_->registry().find(typeName);
  if (!want) return nullptr;
  // isA also accepts derived types, so a base type's name finds the first component derived from
  // it. Components without a registered type are passed over.
  for (auto& c : components_)
    if (c->type() && c->type()->isA(want->cppType())) return c.get();
  return nullptr;
}

}  // namespace eng
