/*
 * Runs the scene's physics on a Bullet world: queues enabled colliders and bodies, turns them into
 * Bullet objects at the next sync, steps the simulation, copies poses back and reports touches and
 * overlaps to components. A solid collider under a rigid body becomes a child of that body's
 * compound shape; static solids and triggers get a collision object of their own. Structure is
 * synced before transforms, and both before a step or a query. Pairs are kept as sorted slot and
 * generation keys, so events come from comparing one step's pairs with the last. Handlers may
 * disable colliders during delivery, hence the repeated checks there.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_internal.h"

namespace eng {

using detail::BodyState;
using detail::ColliderState;
using namespace physics;

namespace {

// Masks: static things never pair with static things; queries (kGroupQuery) see everything.
constexpr int kMaskStatic = ~(kGroupStatic | kGroupStaticTrigger);
constexpr int kMaskAll = -1;
// A solid pair counts as touching from this separation on (Bullet keeps contacts a little longer).
constexpr float kTouchDistance = 1e-3f;

btTransform toBullet(Vec3 p, Quat q) {
  return btTransform(physics::toBullet(q), physics::toBullet(p));
}

// Hashes the version and address of `o` and its ancestors, stopping before `stop`, so a new
// version or a new parent along that chain changes the value. With `stop` set to a rigid body's
// object, the body's own motion leaves a child's stamp alone; with null the walk goes up to the
// root.
std::uint64_t transformStamp(const GameObject* o, const GameObject* stop) {
  std::uint64_t h = 1469598103934665603ull;
  for (; o && o != stop; o = o->parent()) {
    h = (h ^ o->transformVersion()) * 1099511628211ull;
    h = (h ^ reinterpret_cast<std::uintptr_t>(o)) * 1099511628211ull;
  }
  return h;
}

// Multiplies the local scales up to the root, without their signs, so a mirrored object still gets
// positive sizes. A child scaled (-3, 1, 1) under a parent scaled (2, 1, 1) gives (6, 1, 1).
Vec3 worldScale(const GameObject& o) {
  Vec3 s = Vec3::one();
  for (const GameObject* p = &o; p; p = p->parent()) {
    Vec3 l = p->localScale();
    s = {s.x * std::fabs(l.x), s.y * std::fabs(l.y), s.z * std::fabs(l.z)};
  }
  return s;
}

// Destroyed (World::destroy) and waiting for the end of the frame.
bool leaving(const Collider& c) {
  if (c.destroyPending()) return true;
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    if (o->destroyPending()) return true;
  return false;
}

// Trigger pairs are worked out after the step, and kinematic or static bodies never need contacts
// with each other: keep the narrowphase away from both.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  // Set while we test one pair ourselves: the algorithms ask this before making their manifold.
  bool exactTest = false;
  // Turns pairs down before Bullet makes contacts for them. exactTest has to come first:
  // touchingChildren() tests trigger pairs, which the checks below would reject. The user index is
  // read before the pointer is cast, since the pointer may lead to a BodyState instead.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (exactTest) return true;
    if (a->getUserIndex() == detail::kColliderObject &&
        static_cast<const ColliderState*>(a->getUserPointer())->trigger)
      return false;
    if (b->getUserIndex() == detail::kColliderObject &&
        static_cast<const ColliderState*>(b->getUserPointer())->trigger)
      return false;
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

// Islands of bodies that touch, worked out over the rigid bodies only. Bullet's own pass walks
// every collision object twice a step to give static ones an island tag of -1; ours have had it
// since they were made (nothing changes it), and a static object never joins an island.
class BodyIslands : public btSimulationIslandManager {
 public:
  explicit BodyIslands(const std::vector<std::unique_ptr<BodyState>>& bodies) : bodies_(bodies) {}
  // Numbers the dynamic bodies 0, 1, 2 and so on in the order of `bodies` and uses those numbers
  // as union-find indexes; findUnions() then joins bodies that pair up. Static and kinematic ones
  // get no number, so a kinematic platform under two crates does not tie them into one island.
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    int index = 0;
    for (auto& b : bodies_) {
      if (!b->inWorld) continue;
      btRigidBody& rb = *b->rb;
      if (!rb.isStaticOrKinematicObject()) rb.setIslandTag(index++);
      rb.setCompanionId(-1);
      rb.setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
  }
  // Has to walk the bodies in the same order and with the same skips as updateActivationState(),
  // or `index` would read another body's element. The element's size field is overwritten with the
  // body's place in the world's object array, which is where Bullet's island building looks for
  // it, so the unions must be finished by now.
  void storeIslandActivationState(btCollisionWorld* /*world*/) override {
    int index = 0;
    for (auto& b : bodies_) {
      if (!b->inWorld) continue;
      btRigidBody& rb = *b->rb;
      if (rb.isStaticOrKinematicObject()) {
        rb.setIslandTag(-1);
        rb.setCompanionId(-2);
        continue;
      }
      rb.setIslandTag(getUnionFind().find(index));
      getUnionFind().getElement(index).m_sz = rb.getWorldArrayIndex();
      rb.setCompanionId(-1);
      ++index;
    }
  }

 private:
  const std::vector<std::unique_ptr<BodyState>>& bodies_;
};

// Static things never move by themselves: Bullet's per-step passes over every object are cut
// down to the rigid bodies (we update a static collider's bounds when its object is moved).
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                btCollisionConfiguration* c, const std::vector<std::unique_ptr<BodyState>>& bodies)
      : btDiscreteDynamicsWorld(d, b, s, c), bodies_(bodies) {
    // Bullet frees its island manager with btAlignedFree when it owns one, as it made it.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(BodyIslands), 16)) BodyIslands(bodies);
  }
  // syncTransforms() wakes a body it moves, so sleeping ones can be skipped here. Static colliders
  // and triggers are not covered: the code that moves them calls updateSingleAabb() itself.
  void updateAabbs() override {
    for (auto& b : bodies_)
      if (b->inWorld && b->rb->isActive()) updateSingleAabb(b->rb.get());
  }

 protected:
  // Bullet works out a kinematic body's velocity from its last saved transform and the current
  // one, divided by the step. A platform moved 0.1 units over a step of 0.02 s gets a speed of 5,
  // which lets it push and carry what touches it.
  void saveKinematicState(btScalar timeStep) override {
    for (auto& b : bodies_)
      if (b->inWorld && b->kinematic) b->rb->saveKinematicState(timeStep);
  }

 private:
  const std::vector<std::unique_ptr<BodyState>>& bodies_;
};

// Key of a collider pair: slots (and generations) in ascending slot order.
struct PairKey {
  std::uint32_t slotA, genA, slotB, genB;
  auto operator<=>(const PairKey&) const = default;
};

// Gives the same key whichever way round the two come: slot 5 generation 2 with slot 3 generation
// 0 gives {3, 0, 5, 2} both ways. The lower slot is side A, and event sides and contact normals
// follow that.
PairKey makeKey(const ColliderState& a, const ColliderState& b) {
  if (a.slot < b.slot) return {a.slot, a.generation, b.slot, b.generation};
  return {b.slot, b.generation, a.slot, a.generation};
}

struct Contact {
  PairKey key;
  float distance;
  Vec3 point;
  Vec3 normalOnB;  // from the higher slot's side towards the lower slot's side
};

}  // namespace

struct PhysicsWorld::Impl {
  // A collider's place in the pair keys. Slots are reused, so the generation goes up when a
  // collider leaves, and keys from before then no longer match.
  struct Slot {
    ColliderState* state = nullptr;
    std::uint32_t generation = 0;
  };
  // Holds handles, not pointers, because a handler run for an earlier event can destroy a collider
  // named in a later one.
  struct Event {
    enum Kind { Enter, Stay, Exit, Collide } kind;
    Handle<Collider> a, b;
    bool removal = false;  // an exit because `a` left the world: only `b`'s side hears it
    Vec3 point, normal;    // Collide: normal from b towards a
  };

  explicit Impl(World& w)
      : world(w),
        dispatcher(&config),
        dyn(std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &config, bodies)) {
    dyn->setGravity(btVector3(0, -9.81f, 0));
    dyn->setForceUpdateAllAabbs(false);
  }

  World& world;
  // `bodies`, `config`, `dispatcher`, `broadphase` and `solver` are declared before `dyn` because
  // members are initialised in that order and the Bullet world is built on them. Moving `dyn`
  // above them would hand it members not yet constructed.
  std::vector<std::unique_ptr<BodyState>> bodies;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dyn;
  btEmptyShape emptyShape;

  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::uint64_t nextSerial = 0;
  // Enabled but not yet in the physics world; syncStructure() takes them in. These are raw
  // pointers, so disabling a component has to remove it here.
  std::vector<Collider*> pendingColliders;
  std::vector<RigidBody*> pendingBodies;
  // Set when a body comes or goes, or a collider is found under a different body: the next
  // syncStructure() compares each placed collider's owner with the scene again.
  bool rehomeAll = false;
  bool anyNeedsPlacing = false;
  // The static colliders in the world, by the object they sit on: a moved object (and everything
  // below it) is looked up here, so statics that keep still cost nothing per step.
  std::unordered_map<const GameObject*, std::vector<ColliderState*>> staticsOn;
  std::vector<GameObject*> moved;        // scratch: the objects moved since the last look
  std::vector<const GameObject*> below;  // scratch: a moved object and its descendants

  std::vector<PairKey> overlaps;  // trigger pairs overlapping after the last step, sorted
  std::vector<PairKey> touching;  // solid pairs touching after the last step, sorted
  std::vector<Event> events;
  bool delivering = false;
  std::uint64_t steps = 0;
  std::vector<std::function<void(double)>> preHooks, postHooks;
  std::shared_ptr<PhysicsWorld*> self;

  // ---- lookups ----

  ColliderState* stateOf(std::uint32_t slot, std::uint32_t gen) const {
    if (slot >= slots.size() || slots[slot].generation != gen) return nullptr;
    return slots[slot].state;
  }

  // Finds the collider behind a Bullet object. For a body, the child index picks the solid, as
  // `solids` is kept in compound child order; without a usable index the answer is certain with a
  // single solid and nullptr otherwise. A collider's own object ignores the index, which can be a
  // triangle number for a mesh. Query probes give nullptr.
  static ColliderState* resolve(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == detail::kColliderObject)
      return static_cast<ColliderState*>(o->getUserPointer());
    if (o->getUserIndex() == detail::kBodyObject) {
      auto* b = static_cast<BodyState*>(o->getUserPointer());
      if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
        return b->solids[childIndex];
      if (b->solids.size() == 1) return b->solids[0];
    }
    return nullptr;
  }

  // The nearest body wins, beginning with the collider's own object. A body without state_, still
  // pending or disabled, is passed over, which is why syncStructure() creates bodies before it
  // places colliders.
  static BodyState* ownerBody(const Collider& c) {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
      for (auto& comp : o->components())
        if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->state_) return rb->state_;
    return nullptr;
  }

  // ---- joining and leaving ----

  void colliderEnabled(Collider& c) {
    if (c.state_ ||
        std::find(pendingColliders.begin(), pendingColliders.end(), &c) != pendingColliders.end())
      return;
    pendingColliders.push_back(&c);
  }

  void bodyEnabled(RigidBody& b) {
    if (b.state_ ||
        std::find(pendingBodies.begin(), pendingBodies.end(), &b) != pendingBodies.end())
      return;
    pendingBodies.push_back(&b);
  }

  // Takes the collider out at once and tells the other side of its trigger pairs. It is called
  // from both onDisable and onDestroy, and a second call finds no state_ and returns. The exits
  // are gathered while the other slots can be looked up, but delivered last, when handlers already
  // see this collider as out of the world.
  void colliderDisabled(Collider& c) {
    std::erase(pendingColliders, &c);
    ColliderState* s = c.state_;
    if (!s) return;
    // The other side of every pair it was in hears an exit now.
    std::vector<Event> exits;
    auto drop = [&](std::vector<PairKey>& list, bool trigger) {
      std::erase_if(list, [&](const PairKey& k) {
        bool isA = k.slotA == s->slot && k.genA == s->generation;
        bool isB = k.slotB == s->slot && k.genB == s->generation;
        if (!isA && !isB) return false;
        if (trigger) {
          ColliderState* other = isA ? stateOf(k.slotB, k.genB) : stateOf(k.slotA, k.genA);
          if (other) exits.push_back({Event::Exit, &c, other->collider, true, {}, {}});
        }
        return true;
      });
    };
    drop(overlaps, true);
    drop(touching, false);
    unplace(*s);
    slots[s->slot].state = nullptr;
    ++slots[s->slot].generation;
    freeSlots.push_back(s->slot);
    c.state_ = nullptr;
    auto it =
        std::find_if(colliders.begin(), colliders.end(), [&](auto& p) { return p.get() == s; });
    if (it != colliders.end()) {
      // Swapping with the last element leaves `colliders` out of join order, so code that needs
      // that order sorts by `serial`.
      std::swap(*it, colliders.back());
      colliders.pop_back();
    }
    if (exits.empty()) return;
    events.insert(events.end(), exits.begin(), exits.end());
    if (!delivering) deliver();
  }

  // The body's colliders stay enabled and are marked to be placed again, perhaps as static ones or
  // under a body further up. Solids are reset by hand: unplace() would rebuild this body's
  // compound for each of them while the body is going away.
  void bodyDisabled(RigidBody& b) {
    std::erase(pendingBodies, &b);
    BodyState* s = b.state_;
    if (!s) return;
    if (s->inWorld) dyn->removeRigidBody(s->rb.get());
    for (ColliderState* c : s->solids) {
      c->placed = false;
      c->owner = nullptr;
      c->childIndex = -1;
      c->shape.reset();
      c->needsPlacing = true;
    }
    for (ColliderState* c : s->triggers) {
      unplace(*c);
      c->needsPlacing = true;
    }
    anyNeedsPlacing = true;
    rehomeAll = true;  // colliders that were static may now belong to an ancestor's body, or not
    b.state_ = nullptr;
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == s; });
    if (it != bodies.end()) bodies.erase(it);
  }

  // Takes the shape out now and leaves the rebuild to the next sync. The slot and generation stay
  // the same, so recorded pairs survive: a trigger that overlapped before and still does at the
  // next step gets Stay, not Exit and Enter. Clearing `refused` gives a rejected collider another
  // try.
  void refresh(Collider& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    unplace(*s);
    s->refused = false;
    s->needsPlacing = true;
    anyNeedsPlacing = true;
  }

  // ---- shapes ----

  // Builds the shape for the collider's current fields and scale; false when it is unusable.
  bool buildShape(ColliderState& s) {
    Collider& c = *s.collider;
    s.scale = worldScale(c.gameObject());
    ShapeDesc d = c.shape(s.scale);
    s.meshArray.reset();
    s.shape.reset();
    switch (d.kind) {
      case ShapeDesc::Kind::Box:
        s.shape = std::make_unique<btBoxShape>(btVector3(std::max(d.halfExtents.x, 1e-4f),
                                                         std::max(d.halfExtents.y, 1e-4f),
                                                         std::max(d.halfExtents.z, 1e-4f)));
        break;
      case ShapeDesc::Kind::Sphere:
        s.shape = std::make_unique<btSphereShape>(std::max(d.radius, 1e-4f));
        break;
      case ShapeDesc::Kind::Capsule: {
        float r = std::max(d.radius, 1e-4f);
        // Bullet's capsule length leaves out the caps: radius 0.5 and height 2 give a cylinder of
        // 1, and a height below twice the radius gives 0, a sphere.
        float cyl = std::max(0.0f, d.height - 2 * r);
        if (d.axis == 0)
          s.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (d.axis == 2)
          s.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else
          s.shape = std::make_unique<btCapsuleShape>(r, cyl);
        break;
      }
      case ShapeDesc::Kind::Mesh: {
        if (!d.vertices || !d.indices || d.indices->empty()) return false;
        // Bullet's vertex array points at this memory instead of copying it, so the scaled
        // vertices and the indices are kept in the ColliderState for as long as the shape lives.
        // They cannot be left in `d`, whose pointers lead to data the collider may rewrite.
        s.meshVertices.clear();
        for (const Vec3& v : *d.vertices) {
          s.meshVertices.push_back(v.x * d.scale.x);
          s.meshVertices.push_back(v.y * d.scale.y);
          s.meshVertices.push_back(v.z * d.scale.z);
        }
        s.meshIndices = *d.indices;
        btIndexedMesh m;
        m.m_numTriangles = static_cast<int>(s.meshIndices.size() / 3);
        m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.meshIndices.data());
        m.m_triangleIndexStride = 3 * sizeof(int);
        m.m_numVertices = static_cast<int>(d.vertices->size());
        m.m_vertexBase = reinterpret_cast<const unsigned char*>(s.meshVertices.data());
        m.m_vertexStride = 3 * sizeof(btScalar);
        s.meshArray = std::make_unique<btTriangleIndexVertexArray>();
        s.meshArray->addIndexedMesh(m, PHY_INTEGER);
        s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
        break;
      }
    }
    return true;
  }

  // The collider's own pose in world space (its centre offset applied).
  static btTransform worldPose(const Collider& c) {
    const GameObject& o = c.gameObject();
    return toBullet(o.transformPoint(c.center), o.rotation());
  }

  // Bullet takes a rigid body's origin as its centre of mass, so the object's position is the
  // point it turns about, wherever its colliders sit.
  static btTransform bodyPose(const BodyState& b) {
    const GameObject& o = b.body->gameObject();
    return toBullet(o.position(), o.rotation());
  }

  // ---- placing colliders ----

  void placeStandalone(ColliderState& s, BodyState* owner) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s.shape.get());
    obj->setUserPointer(&s);
    obj->setUserIndex(detail::kColliderObject);
    obj->setFriction(s.collider->friction);
    obj->setRestitution(s.collider->bounciness);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A body's trigger is carried along by our own code, so it is kinematic, and its mask lets it
    // pair with static colliders. A static trigger gets kMaskStatic instead: triggerPass() drops
    // pairs in which neither side moves with a body.
    if (owner)
      flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    if (owner) {
      btTransform bp = bodyPose(*owner);
      s.local = bp.inverse() * worldPose(*s.collider);
      s.stamp = transformStamp(&s.collider->gameObject(), &owner->body->gameObject());
      obj->setWorldTransform(owner->rb->getWorldTransform() * s.local);
      owner->triggers.push_back(&s);
    } else {
      obj->setWorldTransform(worldPose(*s.collider));
      s.stamp = transformStamp(&s.collider->gameObject(), nullptr);
      staticsOn[&s.collider->gameObject()].push_back(&s);
    }
    int group = s.trigger ? (owner ? kGroupBodyTrigger : kGroupStaticTrigger) : kGroupStatic;
    int mask = owner ? kMaskAll : kMaskStatic;
    dyn->addCollisionObject(obj.get(), group, mask);
    // Static things keep still: Bullet leaves their bounds alone until we move them.
    obj->setActivationState(ISLAND_SLEEPING);
    s.object = std::move(obj);
  }

  // Makes the shape and puts the collider where it belongs: into its body's compound, or into the
  // world as an object of its own. A refused collider ends with both `placed` and `needsPlacing`
  // false, and syncStructure() passes it over until refresh() clears `refused`.
  void place(ColliderState& s) {
    s.needsPlacing = false;
    Collider& c = *s.collider;
    s.trigger = c.isTrigger;
    BodyState* owner = ownerBody(c);
    if (!buildShape(s)) {
      if (!s.refused)
        world.console().error(c.typeName() + " on \"" + c.gameObject().path() +
                              "\": the mesh has no triangles; left out of physics");
      s.refused = true;
      return;
    }
    if (owner && s.shape->isConcave()) {
      if (!s.refused)
        world.console().error(
            c.typeName() + " on \"" + c.gameObject().path() +
            "\": a mesh collider cannot move with a rigid body; left out of physics");
      s.refused = true;
      s.shape.reset();
      return;
    }
    s.refused = false;
    s.owner = owner;
    s.placed = true;
    if (owner && !s.trigger) {
      owner->solids.push_back(&s);
      // The compound is not touched yet: syncStructure() rebuilds marked bodies at the end, so a
      // body that gains ten colliders in one sync is rebuilt once.
      owner->needsRebuild = true;
    } else {
      placeStandalone(s, owner);
    }
  }

  // Undoes place() along whichever path it took: a collider with an object of its own leaves the
  // world and the list it was kept in, and a solid of a body leaves the compound. The shape is
  // freed last, since the Bullet object or the compound points to it until then. Slot, generation
  // and `needsPlacing` are left to the caller.
  void unplace(ColliderState& s) {
    if (!s.placed) {
      s.shape.reset();
      return;
    }
    s.placed = false;
    if (s.object) {
      dyn->removeCollisionObject(s.object.get());
      s.object.reset();
      if (s.owner) {
        std::erase(s.owner->triggers, &s);
      } else if (auto it = staticsOn.find(&s.collider->gameObject()); it != staticsOn.end()) {
        std::erase(it->second, &s);
        if (it->second.empty()) staticsOn.erase(it);
      }
    } else if (s.owner) {
      std::erase(s.owner->solids, &s);
      rebuildBody(*s.owner);  // the compound must not keep the shape about to go
    }
    s.owner = nullptr;
    s.childIndex = -1;
    s.shape.reset();
  }

  // ---- bodies ----

  void createBody(RigidBody& b) {
    auto s = std::make_unique<BodyState>();
    s->body = &b;
    s->compound = std::make_unique<btCompoundShape>();
    // Mass 1 and the empty shape are placeholders: `needsRebuild` starts out true, so
    // rebuildBody() sets the real ones before the body joins the world. There is no motion state,
    // as poses are exchanged by syncTransforms() and writeBack().
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape);
    s->rb = std::make_unique<btRigidBody>(info);
    s->rb->setUserPointer(s.get());
    s->rb->setUserIndex(detail::kBodyObject);
    s->rb->setWorldTransform(bodyPose(*s));
    s->rb->setInterpolationWorldTransform(s->rb->getWorldTransform());
    s->stamp = transformStamp(&b.gameObject(), nullptr);
    s->kinematic = !b.isKinematic;  // forces the first apply
    s->rb->setLinearVelocity(physics::toBullet(b.pendingVelocity_));
    s->rb->setAngularVelocity(physics::toBullet(b.pendingAngularVelocity_));
    b.state_ = s.get();
    bodies.push_back(std::move(s));
    // Colliders on or below this object that were placed as static must move into the new body.
    rehomeAll = true;
  }

  // Compares the component's fields with the values last given to Bullet and passes on the
  // differences, so calling it at each sync does not keep a resting body awake.
  void applySettings(BodyState& b) {
    RigidBody& c = *b.body;
    btRigidBody& rb = *b.rb;
    // Bullet reads a mass of 0 as immovable, so a mass of 0 or less is replaced by a small one.
    float mass = c.mass > 0 ? c.mass : 1e-3f;
    bool changedMass = b.kinematic != c.isKinematic || b.mass != mass;
    if (changedMass) {
      b.kinematic = c.isKinematic;
      b.mass = mass;
      if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body must stay awake, or updateAabbs() would skip it and its bounds would
        // fall behind.
        rb.forceActivationState(DISABLE_DEACTIVATION);
      } else {
        // Bullet takes an inertia of 0 as no rotation about that axis, so a body without solids
        // gets a tenth of its mass: 10 gives (1, 1, 1).
        btVector3 inertia(0, 0, 0);
        if (!b.solids.empty())
          b.compound->calculateLocalInertia(mass, inertia);
        else
          inertia = btVector3(mass, mass, mass) * 0.1f;
        rb.setCollisionFlags(rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                        btCollisionObject::CF_STATIC_OBJECT));
        rb.setMassProps(mass, inertia);
        rb.updateInertiaTensor();
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
        b.gravity = !c.useGravity;  // gravity is set again below
      }
    }
    if (b.gravity != c.useGravity) {
      b.gravity = c.useGravity;
      rb.setFlags(b.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(b.gravity ? dyn->getGravity() : btVector3(0, 0, 0));
      rb.activate();
    }
    if (b.drag != c.drag || b.angularDrag != c.angularDrag) {
      b.drag = c.drag;
      b.angularDrag = c.angularDrag;
      // Clamped for Bullet, while the raw fields are what is remembered above: a drag of 3 is
      // applied as 1 and not sent again at each sync.
      rb.setDamping(std::clamp(c.drag, 0.0f, 1.0f), std::clamp(c.angularDrag, 0.0f, 1.0f));
    }
  }

  // Rebuilds the compound from the body's solid colliders and puts the body back in the world.
  void rebuildBody(BodyState& b) {
    b.needsRebuild = false;
    // The body leaves the world before its shape changes, so Bullet drops the pairs and contacts
    // tied to the old compound. The next line frees that compound while `rb` still points to it,
    // so nothing may use the body's shape before setCollisionShape() below.
    if (b.inWorld) dyn->removeRigidBody(b.rb.get());
    b.compound = std::make_unique<btCompoundShape>();
    btTransform bp = bodyPose(b);
    btTransform inv = bp.inverse();
    // Children are added in the order of `solids`; resolve() relies on the two indexes being
    // equal.
    for (size_t i = 0; i < b.solids.size(); ++i) {
      ColliderState& c = *b.solids[i];
      c.local = inv * worldPose(*c.collider);
      c.childIndex = static_cast<int>(i);
      c.stamp = transformStamp(&c.collider->gameObject(), &b.body->gameObject());
      b.compound->addChildShape(c.local, c.shape.get());
    }
    btRigidBody& rb = *b.rb;
    rb.setCollisionShape(b.solids.empty() ? static_cast<btCollisionShape*>(&emptyShape)
                                          : b.compound.get());
    if (!b.solids.empty()) {
      // A Bullet body has one friction and one restitution, so the first solid's values stand for
      // the whole compound.
      rb.setFriction(b.solids[0]->collider->friction);
      rb.setRestitution(b.solids[0]->collider->bounciness);
    }
    b.kinematic = !b.body->isKinematic;  // re-apply mass and inertia for the new shape
    btVector3 v = rb.getLinearVelocity(), w = rb.getAngularVelocity();
    applySettings(b);
    if (!b.kinematic) {
      rb.setLinearVelocity(v);
      rb.setAngularVelocity(w);
    }
    dyn->addRigidBody(&rb, kGroupBody, kMaskAll);
    if (!b.gravity) rb.setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
    for (ColliderState* t : b.triggers) {
      t->object->setWorldTransform(rb.getWorldTransform() * t->local);
      dyn->updateSingleAabb(t->object.get());
    }
  }

  // ---- keeping up with the scene ----

  void syncStructure() {
    // The order here matters. Bodies come first so that ownerBody() can find them, then new
    // colliders get a slot and a state, then colliders whose owner changed are taken out, then
    // whatever is marked gets placed, and last the changed compounds are rebuilt. Placing
    // colliders before their bodies exist would make them static.
    if (!pendingBodies.empty()) {
      auto list = std::move(pendingBodies);
      pendingBodies.clear();
      for (RigidBody* b : list) createBody(*b);
    }
    if (!pendingColliders.empty()) {
      auto list = std::move(pendingColliders);
      pendingColliders.clear();
      for (Collider* c : list) {
        auto s = std::make_unique<ColliderState>();
        s->collider = c;
        if (freeSlots.empty()) {
          s->slot = static_cast<std::uint32_t>(slots.size());
          slots.push_back({});
        } else {
          s->slot = freeSlots.front();
          freeSlots.erase(freeSlots.begin());
        }
        s->generation = slots[s->slot].generation;
        slots[s->slot].state = s.get();
        s->serial = nextSerial++;
        c->state_ = s.get();
        colliders.push_back(std::move(s));
      }
      anyNeedsPlacing = true;
    }
    // Colliders whose nearest body is no longer the one they were placed under are taken out and
    // placed again below. Refused ones are skipped, so a bad mesh is not retried whenever a body
    // comes or goes.
    if (rehomeAll) {
      rehomeAll = false;
      for (auto& s : colliders)
        if (s->placed && ownerBody(*s->collider) != s->owner) {
          unplace(*s);
          s->needsPlacing = true;
          anyNeedsPlacing = true;
        } else if (!s->placed && !s->refused) {
          s->needsPlacing = true;
          anyNeedsPlacing = true;
        }
    }
    if (anyNeedsPlacing) {
      anyNeedsPlacing = false;
      for (auto& s : colliders)
        if (s->needsPlacing) place(*s);
    }
    for (auto& b : bodies)
      if (b->needsRebuild) rebuildBody(*b);
  }

  // Objects placed by their transform since the last step: bodies and colliders follow.
  void syncTransforms() {
    for (auto& bp : bodies) {
      BodyState& b = *bp;
      applySettings(b);
      GameObject& o = b.body->gameObject();
      bool moved = false;
      // A stamp that differs means the object or one above it was moved from outside, since
      // writeBack() renews the stamp after the simulation's own moves. The body then takes the new
      // pose and wakes.
      std::uint64_t st = transformStamp(&o, nullptr);
      if (st != b.stamp) {
        b.stamp = st;
        btTransform t = bodyPose(b);
        b.rb->setWorldTransform(t);
        // A kinematic body keeps its old interpolation transform, so saveKinematicState() can turn
        // the move into a velocity. For a dynamic body the move is a teleport, and both transforms
        // jump together.
        if (!b.kinematic) b.rb->setInterpolationWorldTransform(t);
        b.rb->activate();
        moved = true;
      }
      bool rebuild = false;
      for (ColliderState* c : b.solids)
        if (transformStamp(&c->collider->gameObject(), &o) != c->stamp) rebuild = true;
      for (ColliderState* c : b.triggers) {
        std::uint64_t cs = transformStamp(&c->collider->gameObject(), &o);
        if (cs != c->stamp) {
          c->stamp = cs;
          c->local = bodyPose(b).inverse() * worldPose(*c->collider);
          moved = true;
        }
      }
      if (rebuild) {
        // A child collider moved, was rescaled or left for another body.
        for (ColliderState* c : std::vector<ColliderState*>(b.solids))
          if (ownerBody(*c->collider) != &b) rehomeAll = true;
        // buildShape() frees shapes the compound still points to, so rebuildBody() has to follow
        // at once.
        for (ColliderState* c : b.solids) buildShape(*c);
        rebuildBody(b);
      } else if (moved) {
        for (ColliderState* t : b.triggers) {
          t->object->setWorldTransform(b.rb->getWorldTransform() * t->local);
          dyn->updateSingleAabb(t->object.get());
        }
      }
    }
    // Static colliders only move with an object moved since we last looked (or one above it).
    if (world.anyMoved()) syncStatics();
    // Left until the loops are done, because rehoming changes the `solids` and `triggers` lists
    // they walk.
    if (rehomeAll) syncStructure();
  }

  void syncStatics() {
    moved.clear();
    world.takeMoved(moved);
    if (staticsOn.empty()) return;
    std::vector<ColliderState*> check;
    for (GameObject* m : moved) {
      below.assign(1, m);
      // Breadth first: children are appended while the loop runs, which is why it uses an index,
      // as an insert can reallocate the vector.
      for (size_t i = 0; i < below.size(); ++i) {
        const GameObject* o = below[i];
        if (auto it = staticsOn.find(o); it != staticsOn.end())
          check.insert(check.end(), it->second.begin(), it->second.end());
        below.insert(below.end(), o->children().begin(), o->children().end());
      }
    }
    // An object and its parent may both have moved: each collider is looked at once, in the
    // order they joined (so a re-placed one keeps its place among the others).
    std::sort(check.begin(), check.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->serial < b->serial; });
    check.erase(std::unique(check.begin(), check.end()), check.end());
    for (ColliderState* sp : check) {
      ColliderState& s = *sp;
      if (!s.placed || s.owner) continue;
      std::uint64_t st = transformStamp(&s.collider->gameObject(), nullptr);
      if (st == s.stamp) continue;
      s.stamp = st;
      if (ownerBody(*s.collider)) {  // moved under a rigid body
        rehomeAll = true;
        continue;
      }
      Vec3 scale = worldScale(s.collider->gameObject());
      // A move or turn changes the transform alone, but the scale is baked into the shape, so a
      // new scale needs a new shape.
      if (!(scale == s.scale)) {
        unplace(s);
        place(s);
        continue;
      }
      s.object->setWorldTransform(worldPose(*s.collider));
      dyn->updateSingleAabb(s.object.get());
    }
  }

  void sync() {
    syncStructure();
    syncTransforms();
  }

  // ---- the step ----

  void writeBack() {
    // Our own writes are not moves by the game: statics need no new look because of them.
    bool unchanged = !world.anyMoved();
    for (auto& bp : bodies) {
      BodyState& b = *bp;
      // Kinematic bodies follow their objects, not the reverse, and a sleeping body has not moved.
      if (b.kinematic || !b.rb->isActive()) continue;
      const btTransform& t = b.rb->getWorldTransform();
      GameObject& o = b.body->gameObject();
      o.setPositionAndRotation(fromBullet(t.getOrigin()), fromBullet(t.getRotation()));
      // Without this, the next syncTransforms() would take the simulation's own move for one by
      // the game, setting the pose again and waking the body.
      b.stamp = transformStamp(&o, nullptr);
      for (ColliderState* tr : b.triggers) {
        tr->object->setWorldTransform(t * tr->local);
        dyn->updateSingleAabb(tr->object.get());
      }
    }
    // Moves by the game that came before this write-back, from a pre-step hook for example, must
    // stay listed for syncStatics(). Our own moves then stay in the list with them, which costs
    // some extra checks but changes nothing.
    if (unchanged) {
      moved.clear();
      world.takeMoved(moved);
    }
  }

  // Records which children of `target` (compound child index, -1 for a plain shape) penetrate
  // or touch the other object.
  struct OverlapResult : btManifoldResult {
    OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                  const btCollisionObject* t)
        : btManifoldResult(a, b), target(t) {}
    const btCollisionObject* target;
    std::vector<int> children;
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
      // A positive depth is a gap; zero or less is touching or penetrating. The base method is not
      // called, so the test leaves no contact points behind.
      if (depth > 0) return;
      bool first = m_body0Wrap->getCollisionObject() == target;
      const btCollisionObjectWrapper* w = first ? m_body0Wrap : m_body1Wrap;
      int index = first ? m_index0 : m_index1;
      if (index < 0) index = w->m_index;
      if (std::find(children.begin(), children.end(), index) == children.end())
        children.push_back(index);
    }
  };

  // The exact test of one pair, with the same algorithms as the simulation's contacts (they handle
  // one shape wholly inside another).
  std::vector<int> touchingChildren(const btCollisionObject* probe,
                                    const btCollisionObject* target) {
    btCollisionObjectWrapper w0(nullptr, probe->getCollisionShape(), probe,
                                probe->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, target->getCollisionShape(), target,
                                target->getWorldTransform(), -1, -1);
    // Stays on through processCollision() too, because compound algorithms look up algorithms for
    // their children there.
    dispatcher.exactTest = true;
    btCollisionAlgorithm* algo =
        dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    OverlapResult result(&w0, &w1, target);
    if (algo) {
      algo->processCollision(&w0, &w1, dyn->getDispatchInfo(), &result);
      algo->~btCollisionAlgorithm();
      dispatcher.freeCollisionAlgorithm(algo);
    }
    dispatcher.exactTest = false;
    return std::move(result.children);
  }

  // Keeps a pair that involves a collider about to be destroyed as it was (no event either way).
  bool frozen(const ColliderState& a, const ColliderState& b, const std::vector<PairKey>& before,
              std::vector<PairKey>& now) {
    // The leaving collider's exit is sent by colliderDisabled(), which needs the pair still listed
    // in `overlaps`. A pair that was not there before is not added, so no Enter is sent for
    // something about to go.
    if (!leaving(*a.collider) && !leaving(*b.collider)) return false;
    PairKey k = makeKey(a, b);
    if (std::binary_search(before.begin(), before.end(), k)) now.push_back(k);
    return true;
  }

  void triggerPass(std::vector<PairKey>& now) {
    btOverlappingPairCache* cache = dyn->getPairCache();
    int n = cache->getNumOverlappingPairs();
    btBroadphasePair* pairs = n ? cache->getOverlappingPairArrayPtr() : nullptr;
    for (int i = 0; i < n; ++i) {
      btBroadphaseProxy* p0 = pairs[i].m_pProxy0;
      btBroadphaseProxy* p1 = pairs[i].m_pProxy1;
      if (!((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & kGroupTriggers)) continue;
      auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
      auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
      // Make o0 a trigger.
      if (!(p0->m_collisionFilterGroup & kGroupTriggers)) std::swap(o0, o1);
      auto* trig = static_cast<ColliderState*>(o0->getUserPointer());
      BodyState* otherBody = o1->getUserIndex() == detail::kBodyObject
                                 ? static_cast<BodyState*>(o1->getUserPointer())
                                 : static_cast<ColliderState*>(o1->getUserPointer())->owner;
      if (!trig->owner && !otherBody) continue;               // neither side moves with a body
      if (trig->owner && trig->owner == otherBody) continue;  // parts of one body
      // One pair of Bullet objects can stand for several collider pairs: a trigger that reaches
      // two solids of a body gives two keys.
      for (int child : touchingChildren(o0, o1))
        if (ColliderState* other = resolve(o1, child)) {
          if (frozen(*trig, *other, overlaps, now)) continue;
          now.push_back(makeKey(*trig, *other));
        }
    }
    // Pairs of a leaving collider that Bullet no longer reports stay as they were, too.
    for (const PairKey& k : overlaps) {
      ColliderState* a = stateOf(k.slotA, k.genA);
      ColliderState* b = stateOf(k.slotB, k.genB);
      if (a && b && (leaving(*a->collider) || leaving(*b->collider))) now.push_back(k);
    }
    // A mesh can give the same key once per triangle, and a frozen pair can be added twice, so
    // duplicates go; step() needs the list sorted.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
  }

  // Fills `now` with the solid pairs in touch and `enters` with one contact for each pair newly
  // so. Contacts are grouped by key first, since two colliders can have several points, and with
  // compounds one manifold can cover several pairs.
  void collisionPass(std::vector<PairKey>& now, std::vector<Contact>& enters) {
    std::vector<Contact> contacts;
    int m = dispatcher.getNumManifolds();
    for (int i = 0; i < m; ++i) {
      btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(i);
      int np = pm->getNumContacts();
      if (np == 0) continue;
      for (int j = 0; j < np; ++j) {
        const btManifoldPoint& pt = pm->getContactPoint(j);
        ColliderState* a = resolve(pm->getBody0(), pt.m_index0);
        ColliderState* b = resolve(pm->getBody1(), pt.m_index1);
        if (!a || !b || a == b) continue;
        Vec3 n = fromBullet(pt.m_normalWorldOnB);  // points from b towards a
        // The key puts the lower slot on side A, so the normal must point to that side. With a in
        // slot 7 and b in slot 2 it points to slot 7 and is turned round.
        if (a->slot > b->slot) n = -n;             // keep it from the higher slot to the lower
        Vec3 p = fromBullet((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        contacts.push_back({makeKey(*a, *b), pt.getDistance(), p, n});
      }
    }
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const Contact& x, const Contact& y) { return x.key < y.key; });
    for (size_t i = 0; i < contacts.size();) {
      size_t j = i;
      const Contact* deepest = &contacts[i];
      while (j < contacts.size() && contacts[j].key == contacts[i].key) {
        if (contacts[j].distance < deepest->distance) deepest = &contacts[j];
        ++j;
      }
      const PairKey& k = contacts[i].key;
      bool wasTouching = std::binary_search(touching.begin(), touching.end(), k);
      ColliderState* a = stateOf(k.slotA, k.genA);
      ColliderState* b = stateOf(k.slotB, k.genB);
      bool leavingPair = a && b && (leaving(*a->collider) || leaving(*b->collider));
      // A pair already in touch stays so for as long as Bullet keeps a contact, whatever the gap;
      // a new one needs a gap of at most kTouchDistance. At 0.004 a known pair remains and a new
      // one does not start, so a slight wobble does not repeat onCollisionEnter.
      if (wasTouching) {
        now.push_back(k);
      } else if (deepest->distance <= kTouchDistance && !leavingPair) {
        now.push_back(k);
        enters.push_back(*deepest);
      }
      i = j;
    }
  }

  // Runs one fixed step. Poses are written back before the pairs are worked out, and the step's
  // events are queued in full before the first handler is called, so handlers see the scene as it
  // stands after the step. Post-step hooks come last and therefore also see what the handlers
  // changed.
  void step(double seconds) {
    sync();
    for (auto& h : preHooks) world.guard("physics pre-step", [&] { h(seconds); });
    syncStructure();  // a hook may have added or removed colliders
    // Taken after the hooks, which may change velocities, and before the solver, which removes the
    // approach speed that Collision::relativeVelocity reports.
    for (auto& b : bodies) b->velocityBefore = b->rb->getLinearVelocity();
    // With 0 substeps Bullet advances by exactly `seconds` in one go and carries no leftover time.
    dyn->stepSimulation(static_cast<btScalar>(seconds), 0, static_cast<btScalar>(seconds));
    ++steps;
    writeBack();
    // Pairs as they stand after the step, so overlaps are not a step late.
    dyn->updateAabbs();  // the bodies only (see DynamicsWorld)
    dyn->computeOverlappingPairs();

    std::vector<PairKey> nowOverlaps;
    triggerPass(nowOverlaps);
    std::vector<PairKey> nowTouching;
    std::vector<Contact> enters;
    collisionPass(nowTouching, enters);

    // Diff the trigger pairs against the last step.
    size_t i = 0, j = 0;
    auto emit = [&](Event::Kind kind, const PairKey& k) {
      ColliderState* a = stateOf(k.slotA, k.genA);
      ColliderState* b = stateOf(k.slotB, k.genB);
      if (a && b) events.push_back({kind, a->collider, b->collider, false, {}, {}});
    };
    // Walks two sorted lists side by side: a key found just in the old list is an Exit, just in
    // the new one an Enter, in both a Stay. Old {P, Q} and new {Q, R} give Exit P, Stay Q and
    // Enter R.
    while (i < overlaps.size() || j < nowOverlaps.size()) {
      if (j == nowOverlaps.size() || (i < overlaps.size() && overlaps[i] < nowOverlaps[j])) {
        emit(Event::Exit, overlaps[i++]);
      } else if (i == overlaps.size() || nowOverlaps[j] < overlaps[i]) {
        emit(Event::Enter, nowOverlaps[j++]);
      } else {
        const PairKey& k = nowOverlaps[j];
        ColliderState* a = stateOf(k.slotA, k.genA);
        ColliderState* b = stateOf(k.slotB, k.genB);
        if (a && b && !leaving(*a->collider) && !leaving(*b->collider)) emit(Event::Stay, k);
        ++i;
        ++j;
      }
    }
    // Stored before delivery: a handler that disables a collider makes colliderDisabled() remove
    // pairs from these lists, and it must find the ones from this step.
    overlaps = std::move(nowOverlaps);
    touching = std::move(nowTouching);
    for (const Contact& c : enters) {
      ColliderState* a = stateOf(c.key.slotA, c.key.genA);
      ColliderState* b = stateOf(c.key.slotB, c.key.genB);
      if (a && b)
        events.push_back({Event::Collide, a->collider, b->collider, false, c.point, c.normalOnB});
    }
    deliver();
    for (auto& h : postHooks) world.guard("physics post-step", [&] { h(seconds); });
  }

  // ---- delivery ----

  static Vec3 velocityOf(const ColliderState* s) {
    if (!s || !s->owner) return {};
    return fromBullet(s->owner->velocityBefore);
  }

  // Calls `fn` on the object's enabled components. They are collected as handles first, since a
  // handler may add or destroy components; each is looked up again before its turn. An exception
  // goes to the console and the remaining components are still called.
  template <class F>
  void callOn(GameObject& o, const char* what, F&& fn) {
    std::vector<Handle<Component>> comps;
    comps.reserve(o.components().size());
    for (auto& c : o.components()) comps.emplace_back(c.get());
    for (auto& h : comps) {
      Component* c = h.get();
      if (!c || !c->isActiveAndEnabled()) continue;
      try {
        fn(*c);
      } catch (const std::exception& e) {
        report(*c, what, e.what());
      } catch (...) {
        report(*c, what, "unknown exception");
      }
    }
  }

  void report(Component& c, const char* what, const char* message) {
    std::string where = c.typeName().empty() ? std::string("component") : c.typeName();
    world.console().error(where + "." + what + " on \"" + c.gameObject().path() + "\": " + message);
  }

  // The objects that hear about `self`'s events: its own, and its rigid body's when that differs.
  static std::vector<Handle<GameObject>> hearers(Collider& self) {
    // Objects between the collider's and the body's do not hear the event. Handles are used
    // because the first object's handlers may destroy the second.
    std::vector<Handle<GameObject>> out{&self.gameObject()};
    if (RigidBody* rb = self.attachedRigidBody(); rb && &rb->gameObject() != &self.gameObject())
      out.emplace_back(&rb->gameObject());
    return out;
  }

  void deliverTrigger(Event::Kind kind, Collider& self, Collider& other) {
    const char* what = kind == Event::Enter  ? "onTriggerEnter"
                       : kind == Event::Stay ? "onTriggerStay"
                                             : "onTriggerExit";
    for (auto& h : hearers(self))
      if (GameObject* o = h.get())
        callOn(*o, what, [&](Component& c) {
          if (kind == Event::Enter)
            c.onTriggerEnter(other);
          else if (kind == Event::Stay)
            c.onTriggerStay(other);
          else
            c.onTriggerExit(other);
        });
  }

  void deliverCollision(Collider& self, const Collision& col) {
    for (auto& h : hearers(self))
      if (GameObject* o = h.get())
        callOn(*o, "onCollisionEnter", [&](Component& c) { c.onCollisionEnter(col); });
  }

  static bool live(Collider* c) { return c && c->state_ && !leaving(*c); }

  void deliver() {
    delivering = true;
    // Uses an index and a copy of the event, because a handler that disables a collider appends to
    // `events`, which can reallocate it. The size is read again at each turn, so those added exits
    // are delivered in this same loop.
    for (size_t i = 0; i < events.size(); ++i) {
      Event e = events[i];
      Collider* a = e.a.get();
      Collider* b = e.b.get();
      if (e.removal) {
        if (a && b && b->state_) deliverTrigger(Event::Exit, *b, *a);
        continue;
      }
      if (e.kind == Event::Exit) {
        // Both still here (a pair that stopped overlapping): both sides hear it.
        if (a && b && a->state_ && b->state_) {
          deliverTrigger(Event::Exit, *a, *b);
          if (b->state_ && a->state_) deliverTrigger(Event::Exit, *b, *a);
        }
        continue;
      }
      if (!live(a) || !live(b)) continue;
      if (e.kind == Event::Collide) {
        ColliderState* sa = a->state_;
        ColliderState* sb = b->state_;
        // Worked out before either side is called, as a handler may take a collider out of the
        // world. If a fell at 5 onto a static b, a hears (0, -5, 0) and b hears (0, 5, 0).
        Vec3 rel = velocityOf(sa) - velocityOf(sb);
        Collision toA{b, b->attachedRigidBody(), a, e.point, e.normal, rel};
        deliverCollision(*a, toA);
        if (!a->state_ || !b->state_) continue;
        Collision toB{a, a->attachedRigidBody(), b, e.point, -e.normal, -rel};
        deliverCollision(*b, toB);
        continue;
      }
      // Once the first side has heard it, the other hears it too, unless a handler took a
      // collider out of the world meanwhile.
      deliverTrigger(e.kind, *a, *b);
      if (a->state_ && b->state_) deliverTrigger(e.kind, *b, *a);
    }
    events.clear();
    delivering = false;
  }

  // ---- queries ----

  static bool passes(const ColliderState* s, const QueryFilter& f) {
    if (!s) return false;
    if (s->trigger && !f.hitTriggers) return false;
    if (f.ignore && s->owner && s->owner->body == f.ignore) return false;
    int layer = s->collider->layer;
    // A shift by a negative count or by 32 and more is undefined, so a layer out of range is
    // treated as 0. With layerMask 4, layer 2 passes and layer 0 does not.
    if (layer < 0 || layer > 31) layer = 0;
    return (f.layerMask >> layer) & 1u;
  }
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
  impl_->self = std::make_shared<PhysicsWorld*>(this);
  world.setService<PhysicsWorld>(this);
  world.followMoves(true);
  // The hook may outlive this object. It holds a weak pointer to a cell that the destructor sets
  // to null, so from then on it does nothing.
  std::weak_ptr<PhysicsWorld*> weak = impl_->self;
  world.addFixedStepHook([weak](double dt) {
    if (auto p = weak.lock(); p && *p) (*p)->step(dt);
  });
  // Components that were already enabled before physics existed.
  for (Collider* c : world.findAllOfType<Collider>())
    if (c->isActiveAndEnabled()) impl_->colliderEnabled(*c);
  for (RigidBody* b : world.findAllOfType<RigidBody>())
    if (b->isActiveAndEnabled()) impl_->bodyEnabled(*b);
}

PhysicsWorld::~PhysicsWorld() {
  Impl& m = *impl_;
  *m.self = nullptr;
  for (auto& b : m.bodies) {
    if (b->inWorld) m.dyn->removeRigidBody(b->rb.get());
    b->body->state_ = nullptr;
  }
  for (auto& c : m.colliders) {
    if (c->object) m.dyn->removeCollisionObject(c->object.get());
    c->collider->state_ = nullptr;
  }
  // The Bullet world goes before the objects and shapes it refers to. Leaving it to member
  // destruction would reverse that, as `colliders` is declared after `dyn`. The state_ pointers
  // were cleared above, so components disabled later find nothing to undo.
  m.dyn.reset();
  m.colliders.clear();
  m.bodies.clear();
  if (m.world.service<PhysicsWorld>() == this) m.world.setService<PhysicsWorld>(nullptr);
  m.world.followMoves(false);
}

World& PhysicsWorld::world() const {
  return impl_->world;
}
Vec3 PhysicsWorld::gravity() const {
  return fromBullet(impl_->dyn->getGravity());
}

void PhysicsWorld::setGravity(Vec3 g) {
  impl_->dyn->setGravity(toBullet(g));
  // Bullet's own setGravity() passes over sleeping bodies, so each dynamic body that uses gravity
  // is given the value here and woken to react to it.
  for (auto& b : impl_->bodies)
    if (b->gravity && !b->kinematic) {
      b->rb->setGravity(toBullet(g));
      b->rb->activate();
    }
}

void PhysicsWorld::step(double seconds) {
  impl_->step(seconds);
}
void PhysicsWorld::addPreStepHook(std::function<void(double)> fn) {
  impl_->preHooks.push_back(std::move(fn));
}
void PhysicsWorld::addPostStepHook(std::function<void(double)> fn) {
  impl_->postHooks.push_back(std::move(fn));
}
std::uint64_t PhysicsWorld::stepCount() const {
  return impl_->steps;
}

// Counts colliders present in physics; those refused or waiting for the next sync are left out.
size_t PhysicsWorld::colliderCount() const {
  size_t n = 0;
  for (auto& c : impl_->colliders)
    if (c->placed) ++n;
  return n;
}

size_t PhysicsWorld::bodyCount() const {
  return impl_->bodies.size();
}
size_t PhysicsWorld::triggerOverlapCount() const {
  return impl_->overlaps.size();
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                const QueryFilter& filter) {
  Impl& m = *impl_;
  Vec3 dir = direction.normalized();
  // Written as !(x > 0) so that a NaN distance is turned down too. An infinite one is cut down
  // below, since the ray needs a finite end point.
  if (dir == Vec3::zero() || !(maxDistance > 0)) return std::nullopt;
  if (!std::isfinite(maxDistance)) maxDistance = 1e6f;
  m.sync();
  btVector3 from = toBullet(origin), to = toBullet(origin + dir * maxDistance);

  struct Ray : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    const QueryFilter* filter = nullptr;
    ColliderState* hit = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      // For a compound, Bullet puts the child index in m_triangleIndex, which is what resolve()
      // needs; without shape info, -1 falls back to a body's single solid.
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderState* s = Impl::resolve(r.m_collisionObject, child);
      // Returning the current fraction unchanged leaves the ray its reach, so it goes on to what
      // lies behind the filtered collider.
      if (!Impl::passes(s, *filter)) return m_closestHitFraction;
      hit = s;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  } ray(from, to);
  ray.filter = &filter;
  ray.m_collisionFilterGroup = kGroupQuery;
  ray.m_collisionFilterMask = filter.hitTriggers ? kMaskAll : ~kGroupTriggers;
  m.dyn->rayTest(from, to, ray);
  if (!ray.hit) return std::nullopt;
  RaycastHit h;
  h.point = fromBullet(ray.m_hitPointWorld);
  h.normal = fromBullet(ray.m_hitNormalWorld).normalized();
  h.distance = ray.m_closestHitFraction * maxDistance;
  h.collider = ray.hit->collider;
  h.rigidBody = ray.hit->owner ? ray.hit->owner->body : nullptr;
  return h;
}

namespace {

// Finds the colliders touching a shape in two stages: the broadphase lists objects whose bounds
// meet the shape's, then touchingChildren() tests each of those exactly. The probe is not added to
// the world; it just carries the shape and pose for the test. A body can yield several of its
// solids, and a mesh can report many triangles, so a collider is added once.
std::vector<Collider*> overlapWith(PhysicsWorld::Impl& m, btCollisionShape& shape,
                                   const btTransform& t, const QueryFilter& filter) {
  m.sync();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(t);
  probe.setUserIndex(detail::kQueryObject);
  btVector3 lo, hi;
  shape.getAabb(t, lo, hi);
  struct Candidates : btBroadphaseAabbCallback {
    int mask = 0;
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* p) override {
      if ((p->m_collisionFilterGroup & mask) && (p->m_collisionFilterMask & kGroupQuery))
        found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
      return true;
    }
  } candidates;
  candidates.mask = filter.hitTriggers ? kMaskAll : ~kGroupTriggers;
  m.broadphase.aabbTest(lo, hi, candidates);
  std::vector<ColliderState*> found;
  for (btCollisionObject* o : candidates.found)
    for (int child : m.touchingChildren(&probe, o)) {
      ColliderState* s = PhysicsWorld::Impl::resolve(o, child);
      if (PhysicsWorld::Impl::passes(s, filter) &&
          std::find(found.begin(), found.end(), s) == found.end())
        found.push_back(s);
    }
  // Broadphase order depends on the state of its tree, so results are put in join order to make
  // them repeatable.
  std::sort(found.begin(), found.end(),
            [](const ColliderState* a, const ColliderState* b) { return a->serial < b->serial; });
  std::vector<Collider*> out;
  for (ColliderState* s : found) out.push_back(s->collider);
  return out;
}

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius,
                                                   const QueryFilter& filter) {
  if (!(radius > 0)) return {};
  btSphereShape s(radius);
  return overlapWith(*impl_, s, toBullet(center, Quat::identity()), filter);
}

std::vector<Collider*> PhysicsWorld::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                                                const QueryFilter& filter) {
  if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return {};
  btBoxShape s(toBullet(halfExtents));
  return overlapWith(*impl_, s, toBullet(center, rotation.normalized()), filter);
}

// ---- component hooks ----

namespace detail {

namespace {
PhysicsWorld::Impl* implOf(Component& c) {
  auto* pw = c.world().service<PhysicsWorld>();
  return pw ? &pw->impl() : nullptr;
}
}  // namespace

void colliderEnabled(Collider& c) {
  if (auto* m = implOf(c)) m->colliderEnabled(c);
}
void colliderDisabled(Collider& c) {
  if (auto* m = implOf(c)) m->colliderDisabled(c);
}
void colliderRefresh(Collider& c) {
  if (auto* m = implOf(c)) m->refresh(c);
}
void bodyEnabled(RigidBody& b) {
  if (auto* m = implOf(b)) m->bodyEnabled(b);
}
void bodyDisabled(RigidBody& b) {
  if (auto* m = implOf(b)) m->bodyDisabled(b);
}
void bodySettingsChanged(RigidBody& b) {
  // A body still waiting to join has no state_; it gets its settings when syncStructure() builds
  // it.
  if (auto* m = implOf(b); m && b.state_) m->applySettings(*b.state_);
}

}  // namespace detail

// ---- engine-side access ----

namespace physics {

btDiscreteDynamicsWorld* bulletWorld(PhysicsWorld& world) {
  return world.impl().dyn.get();
}

btRigidBody* bulletBody(RigidBody& body) {
  // An enabled body may still be queued, so a sync creates it now instead of at the next step. The
  // result is nullptr when the body is disabled or its world has no physics. The pointer holds
  // good until the body is disabled or the physics world goes.
  if (!body.inPhysicsWorld()) {
    if (!body.isActiveAndEnabled()) return nullptr;
    auto* pw = body.world().service<PhysicsWorld>();
    if (!pw) return nullptr;
    pw->impl().sync();
  }
  BodyState* s = body.state_;
  return s ? s->rb.get() : nullptr;
}

Collider* colliderOf(const btCollisionObject* object, int childIndex) {
  ColliderState* s = PhysicsWorld::Impl::resolve(object, childIndex);
  return s ? s->collider : nullptr;
}

// A body's own object and a trigger riding on a body both lead to that body; static colliders and
// query probes give nullptr.
RigidBody* rigidBodyOf(const btCollisionObject* object) {
  if (!object) return nullptr;
  if (object->getUserIndex() == detail::kBodyObject)
    return static_cast<const BodyState*>(object->getUserPointer())->body;
  if (object->getUserIndex() == detail::kColliderObject) {
    auto* s = static_cast<const ColliderState*>(object->getUserPointer());
    return s->owner ? s->owner->body : nullptr;
  }
  return nullptr;
}

}  // namespace physics

}  // namespace eng
