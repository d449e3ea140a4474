/*
 * Runs a scene's objects and components through their life: creation, activation, per-frame
 * callbacks, delayed calls, sequences and destruction. tick() drives it all in a fixed order, and
 * user code is reached through guards, so most loops must bear callbacks that add, disable or
 * destroy things midway. Removal therefore marks or nulls a place first and closes the gap later,
 * and handles stand in for pointers where a callback may free the target. Objects are also kept in
 * indices by tag and by component type, ordered by a growing serial, which must be left before the
 * memory goes.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/number_format.h"

namespace eng {

namespace {
// The newest world; each one remembers the world it displaced, so worlds nest like a stack.
World* g_current = nullptr;
// Accumulated game time is compared with this slack, so that 120 frames of 1/6000 s make 0.02 s.
constexpr double kTimeSlack = 1e-9;
// At most this much game time is simulated in fixed steps per frame (avoids a spiral of death).
constexpr double kMaxFixedPerFrame = 1.0;

// The float as the shortest decimal that reads back as it, in double precision: 0.01f -> 0.01.
double exactDecimal(float v) {
  // Widening 0.01f directly gives about 0.00999999978, an error that would build up in game time
  // frame after frame; going through the shortest text gives the double nearest 0.01.
  char buf[64];
  auto r = eng::writeShortest(buf, buf + sizeof buf, v);
  *r.ptr = '\0';
  return std::strtod(buf, nullptr);
}
}  // namespace

World::World() : registry_(&TypeRegistry::global()) {
  previous_ = g_current;
  g_current = this;
}

World::~World() {
  // Works on a copy of the roots, since destroyBatch takes objects out of roots_ as it goes. This
  // world stays the current one until the end, so onDestroy callbacks can still reach it.
  destroyBatch(std::vector<GameObject*>(roots_.view()));
  for (auto& s : sequences_)
    if (s->handle) s->handle.destroy();
  sequences_.clear();
  if (g_current == this) g_current = previous_;
}

World& World::current() {
  if (!g_current) throw MissingReference("no world exists");
  return *g_current;
}

bool World::hasCurrent() {
  return g_current != nullptr;
}

void World::setTimeScale(float scale) {
  // A refused scale leaves the old one in force. Zero is accepted and stops game time while real
  // time runs on.
  if (!std::isfinite(scale) || scale < 0) {
    console_.error("timeScale: " + formatFloat(scale) +
                   " is not a time scale (needs a finite number >= 0)");
    return;
  }
  time_.timeScale_ = scale;
  time_.exactScale_ = exactDecimal(scale);
}

void World::reportException(std::string_view where, const char* what) {
  std::string line(where);
  line += ": ";
  line += what;
  console_.error(line);
}

void World::reportComponentException(Component& c, const char* what, const char* message) {
  std::string where = c.typeName().empty() ? std::string("component") : c.typeName();
  where += ".";
  where += what;
  where += " on \"" + c.gameObject().path() + "\"";
  reportException(where, message);
}

// ---- objects ----

GameObject& World::createObject(std::string name, GameObject* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& o = *obj;
  // The object's index in objects_, which must stay right: destroyBatch uses it to find the owning
  // pointer without a search.
  o.slot_ = objects_.size();
  objects_.push_back(std::move(obj));
  o.parent_ = parent;
  (parent ? parent->children_ : roots_).add(&o);
  // A root starts active; a child takes over its parent's state, so nothing below an inactive
  // object starts active.
  o.activeInHierarchy_ = parent == nullptr || parent->activeInHierarchy_;
  indexTag(o);
  return o;
}

// Serials only grow, so adding at the end keeps a list in serial order. The object keeps the
// list's address, so an entry of tagIndex_ must stay where it is while objects carry its tag.
void World::indexTag(GameObject& o) {
  o.tagSerial_ = nextIndexSerial_++;
  o.tagList_ = &tagIndex_[o.tag_];
  o.tagList_->add(o.tagSerial_, &o);
}

void World::unindexTag(GameObject& o) {
  if (o.tagList_) o.tagList_->remove(o.tagSerial_);
  o.tagList_ = nullptr;
}

// The keys a component can be looked up by: its own C++ type, then the chain of registered bases,
// then the unregistered bases its type names.
std::vector<std::type_index> World::indexKeys(const Component& c) const {
  std::vector<std::type_index> keys{std::type_index(typeid(c))};
  if (const ComponentType* t = c.type_) {
    // Registered bases (and their bases), so lookups by a base type find this one; unregistered
    // bases named by base<>() are indexed too.
    for (const ComponentType* b = t->baseType(); b; b = b->baseType()) keys.push_back(b->cppType());
    // Registered bases are left to the chain above; keyed here as well, the component would stand
    // twice in the same list.
    for (const auto& b : t->bases())
      if (!registry_->find(b)) keys.push_back(b);
  }
  return keys;
}

// The result refers either to `scratch` or to the cached lists, so `scratch` must outlive its use.
// The cache is filled from the first component seen of a type, so components sharing a type_ must
// share their C++ type too.
const std::vector<OrderedIndex<Component>*>& World::indexListsOf(
    const Component& c, std::vector<OrderedIndex<Component>*>& scratch) {
  if (!c.type_) {
    scratch.clear();
    for (const auto& k : indexKeys(c)) scratch.push_back(&typeIndex_[k]);
    return scratch;
  }
  // A registered type's lists are looked up once (a scene load adds thousands of components).
  auto [it, added] = indexListsOfType_.try_emplace(c.type_);
  if (added)
    for (const auto& k : indexKeys(c)) it->second.push_back(&typeIndex_[k]);
  return it->second;
}

// Serial 0 means not indexed, which unindexComponent and destroyBatch both test.
void World::indexComponent(Component& c) {
  std::vector<OrderedIndex<Component>*> scratch;
  c.indexSerial_ = nextIndexSerial_++;
  for (OrderedIndex<Component>* list : indexListsOf(c, scratch)) list->add(c.indexSerial_, &c);
}

void World::unindexComponent(Component& c) {
  if (c.indexSerial_ == 0) return;
  std::vector<OrderedIndex<Component>*> scratch;
  for (OrderedIndex<Component>* list : indexListsOf(c, scratch)) list->remove(c.indexSerial_);
  c.indexSerial_ = 0;
}

// Returns a copy, so the caller may create or destroy components while going through it. An
// unknown type gives an empty list.
std::vector<Component*> World::componentsOfType(std::type_index t) const {
  auto it = typeIndex_.find(t);
  return it == typeIndex_.end() ? std::vector<Component*>() : it->second.items();
}

// The first active object in index order. The callback returns true to go on and false to stop the
// walk.
GameObject* World::findWithTag(std::string_view tag) const {
  auto it = tagIndex_.find(std::string(tag));
  if (it == tagIndex_.end()) return nullptr;
  GameObject* found = nullptr;
  it->second.forEach([&](GameObject* o) {
    if (!o->activeInHierarchy_) return true;
    found = o;
    return false;
  });
  return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = tagIndex_.find(std::string(tag));
  if (it == tagIndex_.end()) return out;
  it->second.forEach([&](GameObject* o) {
    if (o->activeInHierarchy_) out.push_back(o);
    return true;
  });
  return out;
}

// Walks one level per part, inactive objects included. For "Yard/Lamp[1]" the first part has index
// 0 and finds the first root named Yard; in the second, the bracket is at 4, the digits are "1"
// and the name is "Lamp", so the second Lamp under Yard is returned. An empty path gives nullptr.
GameObject* World::findByPath(std::string_view path) const {
  const SiblingList<GameObject>* level = &roots_;
  GameObject* found = nullptr;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    size_t index = 0;
    if (!part.empty() && part.back() == ']') {
      size_t open = part.rfind('[');
      if (open != std::string_view::npos) {
        auto digits = part.substr(open + 1, part.size() - open - 2);
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // "Lamp[]" and "Lamp[x]" find nothing rather than being tried as plain names. A part that
        // ends in ']' but has no '[' is taken as a name.
        if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return nullptr;
        part = part.substr(0, open);
      }
    }
    found = nullptr;
    size_t seen = 0;
    // Reads raw places and skips the holes. `seen` goes up only when the name matches, because the
    // tests before it cut the expression short.
    for (size_t i = 0; i < level->rawSize(); ++i)
      if (GameObject* o = level->raw(i); o && o->name_ == part && seen++ == index) {
        found = o;
        break;
      }
    if (!found) return nullptr;
    level = &found->children_;
  }
  return found;
}

// Only queues the object; it stays alive and usable until flushDestroys at the end of the frame.
void World::destroy(GameObject& o) {
  if (o.destroyPending_) {
    console_.error("destroy: \"" + o.path() + "\" is already destroyed");
    return;
  }
  o.destroyPending_ = true;
  destroyQueue_.push_back(&o);
}

void World::destroy(Component& c) {
  // A component whose object is already going is refused as well, since it dies with the object.
  if (c.destroyPending_ || c.object_->destroyPending_) {
    console_.error("destroy: " + c.typeName() + " on \"" + c.gameObject().path() +
                   "\" is already destroyed");
    return;
  }
  c.destroyPending_ = true;
  destroyComponentQueue_.push_back(&c);
}

void World::flushDestroys() {
  // Destroy callbacks may destroy more; keep going until nothing is queued.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    // The queue is moved out so that callbacks fill a fresh one, which the next round takes.
    // Handles are needed because one component's onDestroy may already have freed a later one.
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    std::vector<Handle<Component>> compHandles(comps.begin(), comps.end());
    for (auto& h : compHandles)
      if (Component* c = h.get()) destroyComponentNow(*c);
    // Taken after the components, so objects their callbacks queued go in this same round.
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    destroyBatch(objs);
  }
}

// The order matters: onDisable comes before onDestroy, and the indices are left while the
// component still exists. A component that never got onCreate gets no onDestroy.
void World::destroyComponentNow(Component& c) {
  disableComponent(c);
  stopSequencesOf(c);
  if (c.created_) guardCall(c, "onDestroy", [&] { c.onDestroy(); });
  unindexComponent(c);
  c.markDead();
  GameObject& o = *c.object_;
  // Searched for only now, since the callbacks above may have changed the object's component list.
  // The erase frees `c`.
  auto it = std::find_if(o.components_.begin(), o.components_.end(),
                         [&](auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) o.components_.erase(it);
}

void World::destroyNow(GameObject& o) {
  destroyBatch({&o});
}

void World::destroyBatch(const std::vector<GameObject*>& targets) {
  // Handles, because the onDisable callbacks run below may destroy another of the targets.
  std::vector<Handle<GameObject>> roots(targets.begin(), targets.end());
  for (auto& h : roots)
    if (GameObject* o = h.get()) {
      o->destroyPending_ = true;
      if (o->activeInHierarchy_) propagateActive(*o, false);
    }
  // onDestroy: each object's components, then its descendants'. An object named twice, or below
  // another one named, goes once, with the first of them.
  std::vector<GameObject*> all;
  std::vector<GameObject*> tops;
  for (auto& h : roots) {
    GameObject* o = h.get();
    // With targets {A, B} and B below A, A collects B and B is skipped here. With {B, A} both
    // become tops, and `leaves` later finds B's parent collected and leaves that child list alone.
    if (!o || o->collected_) continue;
    tops.push_back(o);
    size_t first = all.size();
    o->collected_ = true;
    all.push_back(o);
    // `all` grows while it is walked, so this reaches the whole subtree level by level, each
    // parent before its children.
    for (size_t i = first; i < all.size(); ++i)
      for (GameObject* ch : all[i]->children_.view())
        if (!ch->collected_) {
          ch->collected_ = true;
          all.push_back(ch);
        }
  }
  for (GameObject* x : all) {
    // Set as each object's turn comes, so a callback may still queue a descendant that is further
    // on; such entries are dropped from the queue below.
    x->destroyPending_ = true;
    for (size_t i = 0; i < x->components_.size(); ++i) {
      Component& c = *x->components_[i];
      stopSequencesOf(c);
      if (c.created_) guardCall(c, "onDestroy", [&] { c.onDestroy(); });
    }
  }
  // The tops leave their parents' children or the roots (the others go with their parents).
  auto siblingsOf = [this](GameObject* o) -> SiblingList<GameObject>& {
    return o->parent_ ? o->parent_->children_ : roots_;
  };
  auto leaves = [](GameObject* o) { return !o->parent_ || !o->parent_->collected_; };
  for (GameObject* o : tops)
    if (leaves(o)) siblingsOf(o).remove(o);
  // A second walk, once all have left, closes each list at most once. If 60 of 100 siblings leave
  // holes, 120 > 100 closes them on the first call and later calls find none.
  for (GameObject* o : tops)
    if (leaves(o)) siblingsOf(o).tidy();
  // Mark everything dead and take it out of the indices, then free. Each index list is tidied once
  // for the whole batch: an entry whose serial its item no longer carries is one that leaves.
  std::vector<OrderedIndex<Component>*> typeLists;
  std::vector<OrderedIndex<GameObject>*> tagLists;
  std::vector<OrderedIndex<Component>*> scratch;
  for (GameObject* x : all) {
    for (auto& c : x->components_) {
      // Nulls any place the component still has in the update lists, which would otherwise point
      // to freed memory.
      removeFromUpdate(*c);
      if (c->indexSerial_ != 0) {
        for (OrderedIndex<Component>* list : indexListsOf(*c, scratch))
          if (list->noteLeaving(c->indexSerial_)) typeLists.push_back(list);
        // Clearing the serial is what marks the entry as leaving: takeNoted below drops entries
        // whose serial differs from their item's.
        c->indexSerial_ = 0;
      }
      c->markDead();
    }
    if (x->tagList_) {
      if (x->tagList_->noteLeaving(x->tagSerial_)) tagLists.push_back(x->tagList_);
      x->tagList_ = nullptr;
      x->tagSerial_ = 0;
    }
    x->markDead();
  }
  // Must run before the objects are freed, because the test reads through each entry's item.
  for (OrderedIndex<Component>* list : typeLists)
    list->takeNoted([](const auto& e) { return e.item->indexSerial_ != e.serial; });
  for (OrderedIndex<GameObject>* list : tagLists)
    list->takeNoted([](const auto& e) { return e.item->tagSerial_ != e.serial; });
  // moved_ holds plain pointers, so the dying must leave it. The scan is skipped when none of them
  // is noted there.
  if (std::any_of(all.begin(), all.end(), [](const GameObject* g) { return g->moveNoted_; }))
    std::erase_if(moved_, [](const GameObject* g) { return g->collected_; });
  // Callbacks above may have queued a deferred destroy of something that dies here.
  if (!destroyQueue_.empty())
    std::erase_if(destroyQueue_, [](GameObject* g) { return !g->alive(); });
  if (!destroyComponentQueue_.empty())
    std::erase_if(destroyComponentQueue_, [](Component* c) { return !c->alive(); });
  // Goes backwards, so under each top the descendants are freed before their ancestors.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    size_t slot = (*it)->slot_;
    // The last object fills the gap: with five objects and slot 1 leaving, the one in slot 4 moves
    // to 1 and its slot_ becomes 1. The order of objects_ is therefore not creation order.
    if (slot + 1 != objects_.size()) {
      std::swap(objects_[slot], objects_.back());
      objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();  // frees the object and its components
  }
}

// Counts followers, so calls with true and false must pair up. When the last one leaves, the notes
// are dropped and the flags cleared, so nothing stale waits for the next follower.
void World::followMoves(bool on) {
  moveFollowers_ += on ? 1 : -1;
  if (moveFollowers_ > 0) return;
  moveFollowers_ = 0;
  for (GameObject* o : moved_) o->moveNoted_ = false;
  moved_.clear();
}

// Appends to `out` without clearing it. Each flag is cleared along with its entry, since
// destroyBatch trusts the flag to tell whether moved_ names an object.
void World::takeMoved(std::vector<GameObject*>& out) {
  for (GameObject* o : moved_) {
    o->moveNoted_ = false;
    out.push_back(o);
  }
  moved_.clear();
}

// ---- lifecycle ----

void World::propagateActive(GameObject& o, bool active) {
  if (o.activeInHierarchy_ == active) return;
  // Set before any callback runs, so that callbacks see the new state and a nested change can be
  // noticed in the loops below.
  o.activeInHierarchy_ = active;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    // A callback may have flipped the object back; then the nested call has done the rest.
    if (o.activeInHierarchy_ != active) return;
    Component& c = *o.components_[i];
    if (active) {
      activateComponent(c);
    } else {
      disableComponent(c);
      // disableComponent leaves sequences alone; they end here because the object went inactive,
      // even for a component that was already disabled.
      stopSequencesOf(c);
    }
  }
  for (size_t i = 0; i < o.children_.rawSize(); ++i) {
    if (o.activeInHierarchy_ != active) return;
    GameObject* ch = o.children_.raw(i);
    // A child switched off by itself stays inactive along with everything below it, whatever
    // happens to its parent.
    if (ch && ch->activeSelf_) propagateActive(*ch, active);
  }
}

// Makes all the objects active first and runs their components' callbacks afterwards, so an
// onCreate finds the whole group active. A nested call only adds to the outer one's list.
void World::activateTogether(const std::vector<GameObject*>& objects) {
  std::vector<Handle<GameObject>> targets(objects.begin(), objects.end());
  const bool outer = !deferActivation_;
  deferActivation_ = true;
  for (auto& h : targets)
    if (GameObject* o = h.get()) o->setActive(true);
  if (!outer) return;
  deferActivation_ = false;
  auto pending = std::move(deferredActivation_);
  deferredActivation_.clear();
  for (auto& h : pending) {
    Component* c = h.get();
    // Checked again, as an earlier callback in this loop may have deactivated or destroyed it.
    if (c && c->object_->activeInHierarchy_ && !c->destroyPending_) activateComponent(*c);
  }
}

// onCreate runs once, the first time the object is active, even if the component itself is
// disabled; onEnable needs both.
void World::activateComponent(Component& c) {
  if (deferActivation_) {
    deferredActivation_.emplace_back(&c);
    return;
  }
  if (!c.created_) {
    c.created_ = true;
    guardCall(c, "onCreate", [&] { c.onCreate(); });
  }
  if (c.alive() && c.enabled_ && c.object_->activeInHierarchy_) enableComponent(c);
}

void World::enableComponent(Component& c) {
  if (c.activeAndEnabled_ || c.destroyPending_) return;
  c.activeAndEnabled_ = true;
  guardCall(c, "onEnable", [&] { c.onEnable(); });
  // onEnable may have switched the component off again, in which case it must not be queued or
  // updated.
  if (!c.activeAndEnabled_) return;
  // Only a component that has had onStart goes straight to the update lists; a new one waits for
  // the start phase. startPending_ keeps it from being queued twice when it is disabled and
  // enabled again before then.
  if (c.started_) {
    addToUpdate(c);
  } else if (!c.startPending_) {
    c.startPending_ = true;
    startQueue_.emplace_back(&c);
  }
}

void World::disableComponent(Component& c) {
  if (!c.activeAndEnabled_) return;
  // Cleared before onDisable, so disabling again from inside the callback does nothing.
  c.activeAndEnabled_ = false;
  removeFromUpdate(c);
  guardCall(c, "onDisable", [&] { c.onDisable(); });
}

// Lists only the callbacks named in frameCallbacks_, but counts the component as updating either
// way. The changed flag tells a pass in progress to read the list again, since push_back may move
// it.
void World::addToUpdate(Component& c) {
  if (c.updating_) return;
  c.updating_ = true;
  ++updating_;
  if (c.frameCallbacks_ & kCallsUpdate) {
    c.updateSlot_ = static_cast<int>(updateList_.size());
    updateList_.push_back(&c);
    updateListsChanged_ = true;
  }
  if (c.frameCallbacks_ & kCallsLateUpdate) {
    c.lateSlot_ = static_cast<int>(lateList_.size());
    lateList_.push_back(&c);
    updateListsChanged_ = true;
  }
}

// Places are nulled, not erased, because a frame pass may be walking the list by index. Slot -1
// means not listed.
void World::removeFromUpdate(Component& c) {
  if (!c.updating_) return;
  c.updating_ = false;
  --updating_;
  if (c.updateSlot_ >= 0) {
    updateList_[c.updateSlot_] = nullptr;
    c.updateSlot_ = -1;
    ++updateHoles_;
  }
  if (c.lateSlot_ >= 0) {
    lateList_[c.lateSlot_] = nullptr;
    c.lateSlot_ = -1;
    ++updateHoles_;
  }
}

// Keeps the order and renumbers the slots: in [A, null, C], C goes from slot 2 to slot 1.
void World::closeUpdateHoles() {
  if (updateHoles_ == 0) return;
  updateListsChanged_ = true;
  std::erase(updateList_, nullptr);
  for (size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->updateSlot_ = static_cast<int>(i);
  std::erase(lateList_, nullptr);
  for (size_t i = 0; i < lateList_.size(); ++i) lateList_[i]->lateSlot_ = static_cast<int>(i);
  updateHoles_ = 0;
}

void World::runStartPhase() {
  // The size is read each time round, so a component enabled by another's onStart is started in
  // this same phase.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    // Cleared before the checks, so a component skipped for being disabled is queued again when it
    // is next enabled.
    c->startPending_ = false;
    if (!c->activeAndEnabled_ || c->started_) continue;
    c->started_ = true;
    guardCall(*c, "onStart", [&] { c->onStart(); });
    if (c->alive() && c->activeAndEnabled_) addToUpdate(*c);
  }
  startQueue_.clear();
}

// ---- delayed calls ----

void World::scheduleCall(Component& c, std::string_view op, double seconds, const FieldValue& arg) {
  // The operation is looked up now, so a wrong name is reported where the call is made and not
  // when it falls due.
  const OperationInfo* info = c.type_ ? c.type_->operation(op) : nullptr;
  if (!info) {
    console_.error("invoke: " + (c.typeName().empty() ? std::string("component") : c.typeName()) +
                   " has no operation \"" + std::string(op) + "\"");
    return;
  }
  if (!std::isfinite(seconds) || seconds < 0) {
    console_.error("invoke: " + c.typeName() + "." + std::string(op) + ": delay " +
                   formatFloat(static_cast<float>(seconds)) +
                   " is not a number of seconds >= 0; not scheduled");
    return;
  }
  delayed_.push(
      DelayedCall{time_.gameTime_ + seconds, delayedSeq_++, Handle<Component>(&c), info, arg});
}

void World::runDelayedCalls() {
  // If the next number is 7, a call that schedules another with delay 0 gives it number 7, which
  // the loop refuses; otherwise a call that keeps rescheduling itself would never let the frame
  // end.
  const std::uint64_t limit = delayedSeq_;  // calls scheduled from here on wait for the next frame
  while (!delayed_.empty()) {
    const DelayedCall& top = delayed_.top();
    if (top.due > time_.gameTime_ + kTimeSlack || top.seq >= limit) break;
    // Copied before the pop, which ends the life of `top`; the operation may also push new calls.
    // A call whose owner is gone is dropped, while an inactive owner still gets its call.
    DelayedCall call = top;
    delayed_.pop();
    if (Component* c = call.owner.get())
      guardCall(*c, call.op->name.c_str(), [&] { call.op->call(*c, call.arg); });
  }
}

// ---- sequences ----

SequenceId World::startSequence(Component& owner, Sequence seq) {
  // From here the handle is owned by hand, so each way out must destroy it or store it in
  // sequences_.
  Sequence::Handle h = seq.release();
  if (!h) return 0;
  if (!owner.object_->activeInHierarchy_ || owner.destroyPending_) {
    console_.error("startSequence: " + owner.typeName() + " on \"" + owner.gameObject().path() +
                   "\" is not active in the hierarchy; the sequence does not run");
    h.destroy();
    return 0;
  }
  auto s = std::make_unique<RunningSequence>();
  s->id = nextSequenceId_++;
  s->owner = &owner;
  s->handle = h;
  owner.hasSequences_ = true;
  // Stays valid when the vector grows, since the entries are allocated separately.
  RunningSequence& ref = *s;
  sequences_.push_back(std::move(s));
  SequenceId id = ref.id;
  // False means the sequence ended in its first step. Its entry stays with a null handle until
  // runSequences clears it out, and the caller still gets a nonzero id.
  if (!resumeSequence(ref)) {
    if (ref.handle) ref.handle.destroy();
    ref.handle = nullptr;
  }
  return id;
}

// Runs one step. True means it is waiting again; false means it is over and the caller must
// destroy the handle.
bool World::resumeSequence(RunningSequence& s) {
  s.running = true;
  s.handle.resume();
  s.running = false;
  auto& promise = s.handle.promise();
  // Tested before done(): a coroutine that threw also ends at its final suspend, so the error
  // would go unreported.
  if (promise.error) {
    std::exception_ptr e = promise.error;
    promise.error = nullptr;
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      reportComponentException(*s.owner, "sequence", ex.what());
    } catch (...) {
      reportComponentException(*s.owner, "sequence", "unknown exception");
    }
    return false;
  }
  if (s.handle.done() || s.stopRequested) return false;
  s.waitKind = promise.wait.kind;
  switch (s.waitKind) {
    case SequenceWait::Kind::GameSeconds:
      // Counted from the present time, not from when the last wait fell due: a one-second wait
      // begun at 2.03 ends at 3.03, so late frames add up.
      s.due = time_.gameTime_ + promise.wait.seconds;
      break;
    case SequenceWait::Kind::RealSeconds:
      s.due = time_.realTime_ + promise.wait.seconds;
      break;
    default:
      s.due = 0;
      break;
  }
  // A sequence started in onUpdate of frame 10 is passed over by that frame's sequence phase and
  // can resume in frame 11 at the earliest.
  s.suspendedFrame = time_.frameCount_;
  return true;
}

void World::stopSequencesOf(Component& c) {
  // Most components never start one: they are not looked for among everyone's sequences.
  if (!c.hasSequences_) return;
  c.hasSequences_ = false;
  for (auto& s : sequences_) {
    if (s->owner != &c || !s->handle) continue;
    // A coroutine's frame can't be destroyed while its own code is running, so the stop is only
    // noted; resumeSequence sees it at the next suspension and returns false.
    if (s->running) {
      s->stopRequested = true;
    } else {
      s->handle.destroy();
      s->handle = nullptr;
    }
  }
}

void World::runSequences() {
  // Sequences started by a step are appended and reached by this loop, but the frame check below
  // holds them back. Ended entries are erased only after the loop, so indices hold.
  for (size_t i = 0; i < sequences_.size(); ++i) {
    RunningSequence& s = *sequences_[i];
    if (!s.handle || s.running) continue;
    if (s.stopRequested) {
      s.handle.destroy();
      s.handle = nullptr;
      continue;
    }
    if (s.suspendedFrame == time_.frameCount_) continue;
    bool ready = false;
    switch (s.waitKind) {
      case SequenceWait::Kind::GameSeconds:
        ready = time_.gameTime_ + kTimeSlack >= s.due;
        break;
      case SequenceWait::Kind::RealSeconds:
        ready = time_.realTime_ + kTimeSlack >= s.due;
        break;
      default:
        ready = true;
        break;
    }
    if (!ready) continue;
    if (!resumeSequence(s)) {
      RunningSequence& again = *sequences_[i];  // the vector may have grown meanwhile
      if (again.handle) again.handle.destroy();
      again.handle = nullptr;
    }
  }
  std::erase_if(sequences_, [](const auto& s) { return !s->handle; });
}

size_t World::runningSequences() const {
  size_t n = 0;
  // Ended sequences may still have an entry, so only live handles count.
  for (auto& s : sequences_)
    if (s->handle) ++n;
  return n;
}

// ---- messages ----

bool World::callOperation(Component& c, std::string_view op, const FieldValue& arg) {
  const OperationInfo* info = c.type_ ? c.type_->operation(op) : nullptr;
  if (!info) {
    console_.error("call: " + (c.typeName().empty() ? std::string("component") : c.typeName()) +
                   " has no operation \"" + std::string(op) + "\"");
    return false;
  }
  guardCall(c, info->name.c_str(), [&] { info->call(c, arg); });
  return true;
}

void World::sendMessage(GameObject& target, std::string_view op, const FieldValue& arg) {
  // The receivers are fixed before the first call, since an operation may add or destroy
  // components. Unlike callOperation, components without the operation are passed over silently.
  std::vector<Handle<Component>> comps;
  for (auto& c : target.components_) comps.emplace_back(c.get());
  for (auto& h : comps) {
    Component* c = h.get();
    if (!c || !c->type_) continue;
    if (const OperationInfo* info = c->type_->operation(op))
      guardCall(*c, info->name.c_str(), [&] { info->call(*c, arg); });
  }
}

void World::broadcastMessage(GameObject& target, std::string_view op, const FieldValue& arg) {
  if (!target.activeInHierarchy_) return;
  std::vector<Handle<GameObject>> objs{Handle<GameObject>(&target)};
  // Gathers the active part of the tree, parents first, before anything is sent. An object
  // deactivated by an earlier receiver still gets the message; a destroyed one does not.
  for (size_t i = 0; i < objs.size(); ++i)
    if (GameObject* o = objs[i].get())
      for (GameObject* ch : o->children_.view())
        if (ch->activeInHierarchy_) objs.emplace_back(ch);
  for (auto& h : objs)
    if (GameObject* o = h.get()) sendMessage(*o, op, arg);
}

// ---- the frame ----

template <void (Component::*Callback)()>
void World::runFramePass(const std::vector<Component*>& list, const char* what) {
  // A callback may start others updating, which grows (and may move) the list: it is read again
  // only then (or when a frame run from inside a callback has closed its holes). The components lie
  // in their slabs in about the order they are listed, so the walk streams forward through memory.
  Component* const* items = list.data();
  size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = items[i];
    if (!c) continue;
    guardCall(*c, what, [c] { (c->*Callback)(); });
    // Removal only nulls a place and needs no new read. After growth the new count takes in
    // components added by a callback, so they are called in this same pass.
    if (updateListsChanged_) {
      updateListsChanged_ = false;
      items = list.data();
      count = list.size();
    }
  }
}

void World::tick(double frameSeconds) {
  // A bad frame time counts as zero: the clocks stand still, but the frame is counted and its
  // callbacks run.
  if (!std::isfinite(frameSeconds) || frameSeconds < 0) frameSeconds = 0;
  const double scaled = frameSeconds * time_.exactScale_;
  time_.unscaledDeltaTime_ = static_cast<float>(frameSeconds);
  time_.deltaTime_ = static_cast<float>(scaled);
  time_.gameTime_ += scaled;
  time_.realTime_ += frameSeconds;
  ++time_.frameCount_;

  // Comes before the update pass, so onStart precedes a component's first onUpdate.
  runStartPhase();

  // After a five-second frame at scale 1 the accumulator holds 1.0 and the rest is never simulated
  // in fixed steps, though gameTime_ has moved on by the full five.
  time_.fixedAccumulator_ = std::min(time_.fixedAccumulator_ + scaled, kMaxFixedPerFrame);
  // Because of the slack a step may be taken slightly early, leaving the accumulator a hair below
  // zero.
  while (time_.fixedAccumulator_ + kTimeSlack >= Time::kFixedStep) {
    time_.fixedAccumulator_ -= Time::kFixedStep;
    time_.inFixedStep_ = true;
    for (auto& hook : fixedHooks_) guard("fixed step", [&] { hook(Time::kFixedStep); });
    time_.inFixedStep_ = false;
  }

  runFramePass<&Component::onUpdate>(updateList_, "onUpdate");
  for (auto& hook : afterUpdateHooks_) guard("after update", hook);
  runSequences();
  runDelayedCalls();
  runFramePass<&Component::onLateUpdate>(lateList_, "onLateUpdate");
  for (auto& hook : drawHooks_) guard("draw", hook);
  // Comes after drawing, so what was destroyed during the frame stays valid through every earlier
  // phase.
  flushDestroys();
  for (size_t i = 0; i < endHooks_.size(); ++i) guard("end of frame", endHooks_[i]);
  // Done last, when neither of this tick's passes is still walking the lists.
  closeUpdateHoles();
}

}  // namespace eng
