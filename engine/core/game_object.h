// Scene objects: a name, a tag, an active flag of their own, a parent and ordered children, a
// transform, and components. An object is active in the hierarchy when it and every ancestor is
// active; that state is cached and updated by setActive and setParent.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/ordered_index.h"
#include "engine/core/sibling_list.h"
#include "engine/core/slab_memory.h"

namespace eng {

class World;

class GameObject : public Referable {
 public:
  ~GameObject() override;

  // Objects come from the scene objects' slabs (slab_memory.h).
  static void* operator new(std::size_t size) { return SlabPool::objects().allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept {
    SlabPool::objects().release(p, size);
  }

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs the creation, enable and disable callbacks of this object and its descendants at once.
  void setActive(bool active);

  GameObject* parent() const { return parent_; }
  // In the order they joined (made under it, or moved under it). Valid until a child joins or
  // leaves.
  const std::vector<GameObject*>& children() const { return children_.view(); }
  GameObject* child(size_t index) const {
    return index < children_.size() ? children_.view()[index] : nullptr;
  }
  size_t childCount() const { return children_.size(); }
  // The first direct child with this name.
  GameObject* findChild(std::string_view name) const;
  // Reparents, keeping the world transform when `keepWorld`. Moving an object under itself or one
  // of its descendants is refused with a console error (returns false).
  bool setParent(GameObject* parent, bool keepWorld = true);
  bool isDescendantOf(const GameObject* ancestor) const;
  // Names from the root, joined by "/".
  std::string path() const;

  // Survives scene loads (with its descendants); see the scene manager.
  bool persistent() const { return persistent_; }
  void setPersistent(bool p) { persistent_ = p; }
  // The scene it was loaded with (-1 for objects created by code).
  int sceneHandle() const { return scene_; }
  void setSceneHandle(int s) { scene_ = s; }

  // ---- transform ----
  Vec3 localPosition() const { return localPos_; }
  Quat localRotation() const { return localRot_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
  void setLocalScale(Vec3 s);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
  void setPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
  // Turns by Euler angles about the object's own axes (`self`) or the world's.
  void rotate(Vec3 eulerDegrees, bool self = true);
  // Rotates about a world point and axis by `degrees`: position and orientation both turn.
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  // Points the forward axis at `target`.
  void lookAt(Vec3 target, Vec3 up = Vec3::up());
  // Moves at most `maxDistance` towards `target`.
  void moveTowards(Vec3 target, float maxDistance) {
    setPosition(eng::moveTowards(position(), target, maxDistance));
  }
  // Increases whenever this object's local transform is set (physics keeps bodies in sync).
  unsigned transformVersion() const { return transformVersion_; }

  // ---- components ----
  // Adds a component; on an object active in the hierarchy its onCreate and onEnable run at once.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->frameCallbacks_ = frameCallbacksOf<T>();
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  // Adds a component of a registered type by name; nullptr when there is no such type.
  Component* addComponent(std::string_view typeName);
  // The same for a type the caller has already looked up.
  Component* addComponent(const ComponentType& type);
  // Adds an already constructed component (the scene loader's way).
  Component& attach(std::unique_ptr<Component> c);

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object's first T, else its descendants' (depth first); `includeInactive` also searches
  // objects that are not active in the hierarchy.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_.view())
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  // By registered type name (or a base type's name).
  Component* getComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool destroyPending() const { return destroyPending_; }

 private:
  friend class World;
  friend class SiblingList<GameObject>;
  void markDead() { kill(); }
  GameObject(World& world, std::string name);
  // The local transform was set.
  void transformChanged();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool persistent_ = false;
  bool destroyPending_ = false;
  bool collected_ = false;  // gathered by the destroy batch that is freeing it
  bool moveNoted_ = false;  // in the world's list of moved objects
  int scene_ = -1;
  std::uint64_t tagSerial_ = 0;                  // its entry in the world's index by tag
  OrderedIndex<GameObject>* tagList_ = nullptr;  // that index's list for its tag
  size_t slot_ = 0;                              // index in the world's object list
  size_t siblingSlot_ = 0;  // place in its parent's children or the world's roots
  GameObject* parent_ = nullptr;
  SiblingList<GameObject> children_;
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPos_;
  Quat localRot_;
  Vec3 localScale_ = Vec3::one();
  unsigned transformVersion_ = 0;
};

}  // namespace eng
