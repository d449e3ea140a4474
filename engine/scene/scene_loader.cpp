/*
 * Turns the text of a scene file into live objects in a World, in two stages: parsing gives a
 * checked document, and a builder then walks that document recursively to create objects,
 * components and prefab instances. Each file, prefab files included, has its own scope of ids and
 * root names, and fields that refer to objects are set only after all of that file's objects
 * exist. Problems found while building are thrown and become one error in the result, after which
 * the partly built roots are destroyed. Activation is a separate last step, so callers can build a
 * scene now and start it later.
 */
#include "engine/scene/scene_loader.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/world.h"
#include "engine/scene/authored_bounds.h"
#include "engine/scene/json_document.h"
#include "engine/scene/json_text.h"

namespace eng {

// Keeps the source text and the parsed tree together, because the tree's texts point into `text`.
// Once parsed, `text` must be neither changed nor moved; the document is therefore shared by
// pointer and not copied.
class SceneDocument {
 public:
  std::string file;
  std::string text;
  JsonDocument json;  // views into `text`
};

std::string SceneLoadError::text() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  out += ": ";
  if (!objectPath.empty()) out += objectPath + ": ";
  if (!field.empty()) out += field + ": ";
  return out + message;
}

namespace {

// ---- reading ------------------------------------------------------------------------------------

SceneLoadError fileError(const std::string& file, int line, std::string message) {
  SceneLoadError e;
  e.file = file;
  e.line = line;
  e.message = std::move(message);
  return e;
}

// nlohmann's message without its exception tag and its own position ("parse error at line 3,
// column 7: "), since the loader states the line in its own form.
std::string parseMessage(std::string m) {
  if (size_t p = m.find("] "); p != std::string::npos) m = m.substr(p + 2);
  if (m.rfind("parse error", 0) == 0)
    if (size_t p = m.find(": "); p != std::string::npos) m = m.substr(p + 2);
  return m;
}

// Takes both strings over and returns either a document or an error. A document returned from here
// has an object at the top and an "objects" list in it, which the builder relies on without
// testing again.
SceneParseResult parseOwned(std::string text, std::string file) {
  SceneParseResult r;
  if (text.size() > SceneLimits::kMaxFileBytes) {
    r.error = fileError(file, 0,
                        std::to_string(text.size()) + " bytes is over the limit of " +
                            std::to_string(SceneLimits::kMaxFileBytes) +
                            " bytes for a scene file; refused");
    return r;
  }
  auto doc = std::make_shared<SceneDocument>();
  doc->file = std::move(file);
  // The text must be in its final place before it is parsed: moving a short string afterwards
  // would move its characters and leave the tree's views dangling.
  doc->text = std::move(text);
  // Our own reader takes the usual file in one pass; whatever it leaves goes through the nesting
  // check and nlohmann's parser, which word the errors.
  if (!doc->json.parseFast(doc->text, SceneLimits::kMaxNesting)) {
    size_t deepAt = 0;
    // `deepAt` is written only when the depth passes the limit, which is the one case that reads
    // it. This runs before the general parser, so too deep a text is refused without being handed
    // to it.
    if (nestingDepth(doc->text, SceneLimits::kMaxNesting, deepAt) > SceneLimits::kMaxNesting) {
      r.error = fileError(doc->file, lineAtOffset(doc->text, deepAt),
                          "nested deeper than " + std::to_string(SceneLimits::kMaxNesting) +
                              " levels of brackets; refused");
      return r;
    }
    JsonDocument::ParseError e;
    if (!doc->json.parse(doc->text, e)) {
      // Stepping back one byte keeps an error on the line where it happened: if the parser stopped
      // after reading 5 bytes and the fifth is a newline, offset 4 does not count that newline.
      // Zero is kept as it is, since subtracting from it would wrap around.
      r.error = fileError(doc->file, lineAtOffset(doc->text, e.byte > 0 ? e.byte - 1 : 0),
                          parseMessage(std::move(e.message)));
      return r;
    }
  }
  const JsonValue& top = doc->json.root();
  if (!top.isObject()) {
    r.error = fileError(
        doc->file, 1,
        std::string("a scene file is an object {\"objects\": [...]}, got ") + top.describe());
    return r;
  }
  // Members come in key order, so with several unknown keys the one reported is the first by name,
  // not the first in the file.
  for (const JsonMember& m : doc->json.members(top)) {
    if (m.key() == "objects" || m.key() == "description") continue;
    r.error = fileError(doc->file, doc->json.value(m).line(),
                        "unknown key \"" + std::string(m.key()) +
                            "\" (a scene file has \"objects\" and an "
                            "optional \"description\")");
    return r;
  }
  const JsonValue* objects = doc->json.find(top, "objects");
  if (!objects || !objects->isList()) {
    r.error = fileError(doc->file, objects ? objects->line() : 1,
                        "\"objects\" must be a list of objects");
    return r;
  }
  r.document = std::move(doc);
  return r;
}

// ---- building -----------------------------------------------------------------------------------

// Thrown inside the builder; caught once by buildScene.
struct Failure {
  SceneLoadError error;
};

// Gives the path an object would have before it exists, so that errors found ahead of its creation
// can still name it.
std::string childPath(const GameObject* parent, std::string_view name) {
  return parent ? parent->path() + "/" + std::string(name) : std::string(name);
}

// The field part of an error ("Button.bindings[0].target"), put together only when one is
// reported.
struct Label {
  const Label* parent = nullptr;
  std::string_view name;  // the type's name at the root, a field's or member's name below
  size_t index = 0;       // a list item when `name` is empty
  // Climbs to the root label first and appends on the way back. Each label points at one on a
  // caller's stack, so building the chain costs no allocation, but a label must not be kept after
  // the call that made it.
  std::string text() const {
    if (!parent) return std::string(name);
    std::string out = parent->text();
    if (name.empty()) return out + "[" + std::to_string(index) + "]";
    return out + "." + std::string(name);
  }
};

// Decides whether a field has to wait until the file's objects exist. Lists and structs are
// searched inside, and one reference anywhere makes the whole field wait, since a field is set in
// one go.
bool containsReference(const FieldType& t) {
  switch (t.kind) {
    case FieldType::Kind::Object:
    case FieldType::Kind::Component:
      return true;
    case FieldType::Kind::List:
      return t.element && containsReference(*t.element);
    case FieldType::Kind::Struct:
      if (t.structFields)
        for (const auto& m : *t.structFields)
          if (containsReference(*m.type)) return true;
      return false;
    default:
      return false;
  }
}

// "Name" or "Name[2]" (the third sibling of that name).
bool splitSegment(std::string_view seg, std::string_view& name, size_t& index) {
  name = seg;
  index = 0;
  // Without a closing bracket the whole segment is the name and the index stays 0, so "Wheel" and
  // "Wheel[0]" mean the same sibling. An empty segment is refused.
  if (seg.empty() || seg.back() != ']') return !seg.empty();
  size_t open = seg.rfind('[');
  if (open == std::string_view::npos) return false;
  // The 2 stands for the two brackets: "Wheel[2]" has 8 characters with '[' at 5, which leaves 8 -
  // 5 - 2 = 1 digit.
  std::string_view digits = seg.substr(open + 1, seg.size() - open - 2);
  // Nine digits give at most 999999999, so the sum below cannot overflow even a 32-bit size_t.
  if (digits.empty() || digits.size() > 9) return false;
  size_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<size_t>(c - '0');
  }
  name = seg.substr(0, open);
  index = v;
  return true;
}

// `seen` goes up only on a matching name, because && skips the right side otherwise. Among
// children A, B, A the name "A" with index 1 is therefore the third child.
GameObject* nthChild(const std::vector<GameObject*>& list, std::string_view name, size_t index) {
  size_t seen = 0;
  for (GameObject* o : list)
    if (o->name() == name && seen++ == index) return o;
  return nullptr;
}

// Follows "A/B[1]/C" down from `from`'s children; "" is `from` itself.
GameObject* descend(GameObject* from, std::string_view path) {
  GameObject* at = from;
  // Takes one segment off the front each turn and searches the children as they are now, so names
  // and children changed by earlier overrides count. "A/" ends at A, while "/A" fails on its empty
  // first segment.
  while (at && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    std::string_view name;
    size_t index;
    if (!splitSegment(seg, name, index)) return nullptr;
    at = nthChild(at->children(), name, index);
  }
  return at;
}

// What an id or a path leads to. `object` is set in either case; `component` is set only when the
// id was given to a component, and `object` is then its owner.
struct Target {
  GameObject* object = nullptr;
  Component* component = nullptr;
};

// A hash table with open addressing for the loader's lookups by name: a load makes thousands of
// them, and keeping the entries in one array keeps them cheap. Keys are views that outlive it.
template <class Key, class Value, class Hash>
class FlatMap {
 public:
  // The value under `key`, inserted as `value` when absent; `added` tells which.
  Value& insert(const Key& key, const Value& value, bool& added) {
    // The table stays at most half full, so a probe always reaches a free slot and ends. With 64
    // slots the 33rd entry needs 66 > 64 and doubles the table first. Growing moves the entries,
    // so a returned reference is good only until the next insert.
    if ((size_ + 1) * 2 > slots_.size()) grow();
    const size_t h = Hash()(key);
    size_t i = h & (slots_.size() - 1);
    while (slots_[i].used) {
      if (slots_[i].hash == h && slots_[i].key == key) {
        added = false;
        return slots_[i].value;
      }
      // The slot count starts at 64 and only doubles, so it is a power of two and the mask wraps
      // the index round like a remainder. The hash is compared before the key, which spares most
      // text comparisons.
      i = (i + 1) & (slots_.size() - 1);
    }
    slots_[i] = Slot{h, true, key, value};
    ++size_;
    added = true;
    return slots_[i].value;
  }
  const Value* find(const Key& key) const {
    // An empty table has no slot to probe, and its size minus one would wrap to a huge mask.
    if (slots_.empty()) return nullptr;
    const size_t h = Hash()(key);
    for (size_t i = h & (slots_.size() - 1); slots_[i].used; i = (i + 1) & (slots_.size() - 1))
      if (slots_[i].hash == h && slots_[i].key == key) return &slots_[i].value;
    return nullptr;
  }
  void reserve(size_t n) {
    while (slots_.size() < n * 2) grow();
  }

 private:
  struct Slot {
    size_t hash = 0;
    bool used = false;
    Key key{};
    Value value{};
  };
  // Entries must be placed again because the mask has changed. The stored hashes are reused, and
  // keys need no comparing since those in the old table already differ from one another.
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (Slot& s : old)
      if (s.used) {
        size_t i = s.hash & (slots_.size() - 1);
        while (slots_[i].used) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = s;
      }
  }
  std::vector<Slot> slots_;
  size_t size_ = 0;
};

struct TextHash {
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// The first child of a parent (nullptr: one of the file's roots) with a name.
struct ChildKey {
  const GameObject* parent;
  std::string_view name;
  bool operator==(const ChildKey& o) const { return parent == o.parent && name == o.name; }
};
struct ChildKeyHash {
  // The same name often occurs under many parents, so the parent's address is mixed in to spread
  // those keys over the table. A clash costs only extra probes, because equality still compares
  // both parts.
  size_t operator()(const ChildKey& k) const {
    return std::hash<std::string_view>()(k.name) ^
           (reinterpret_cast<std::uintptr_t>(k.parent) * 0x9E3779B97F4A7C15ull);
  }
};

// What one file's references can see: its root objects (by the names they had when that file's
// objects were built) and its ids.
struct Scope {
  const SceneDocument* doc = nullptr;
  std::vector<std::pair<std::string, GameObject*>> roots;
  FlatMap<std::string_view, Target, TextHash> ids;  // views into the document
  // A field with a reference, kept with all that setting it later needs. `value` points into the
  // document's value array and `object` is there to name the place in errors.
  struct Deferred {
    Component* component;
    const FieldInfo* field;
    const JsonValue* value;
    GameObject* object;
  };
  std::vector<Deferred> deferred;
  // Paths are looked up here once every object of the file exists (filled at the first path).
  FlatMap<ChildKey, GameObject*, ChildKeyHash> firstChild;
  // The index is filled once and never refreshed, so no path may be looked up before the file's
  // last object has been built.
  bool indexed = false;
  const JsonDocument& json() const { return doc->json; }
};

// These lists both accept keys and word the errors. A key added here also needs code that reads
// it, or files could use it without any effect. "prefab" is missing on purpose: an object that has
// it is handled as an instance.
constexpr std::string_view kObjectKeys[] = {"name",       "id",        "tag",        "active",
                                            "persistent", "transform", "components", "children"};
constexpr std::string_view kInstanceKeys[] = {"prefab",   "name",       "id",        "tag",
                                              "active",   "persistent", "transform", "components",
                                              "children", "overrides"};
constexpr std::string_view kOverrideKeys[] = {"path",   "name",      "id",         "tag",
                                              "active", "transform", "components", "children"};
// "index" is accepted only when merging into a prefab's components. The error texts in
// buildComponent spell these names out by hand, so change them together with this list.
constexpr std::string_view kComponentKeys[] = {"type", "id", "enabled", "fields", "index"};

template <size_t N>
bool allowed(std::string_view key, const std::string_view (&keys)[N]) {
  for (std::string_view k : keys)
    if (key == k) return true;
  return false;
}

template <size_t N>
std::string listKeys(const std::string_view (&keys)[N]) {
  std::string out;
  for (std::string_view k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
  return out;
}

// The state of one load. It keeps references to the world and the options, so both must outlive
// it. After a failure it is not used again except for `roots`, which lists what has to be
// destroyed.
class Builder {
 public:
  Builder(World& world, const SceneLoadOptions& options) : world_(world), options_(options) {}

  void build(const SceneDocument& doc) {
    Scope scope;
    scope.doc = &doc;
    const JsonValue& objects = *doc.json.find(doc.json.root(), "objects");
    roots.reserve(objects.count);
    rootActive.reserve(objects.count);
    for (size_t i = 0; i < objects.count; ++i) {
      GameObject& root = buildObject(doc.json.item(objects, i), nullptr, scope);
      // The name is taken after the build, when a prefab instance already has its new name, so
      // references in this file find the instance under the name this file gives it.
      scope.roots.emplace_back(root.name(), &root);
    }
    // This has to follow the loop: a field of the first root may refer to an object under the last
    // one.
    resolve(scope);
  }

  // `roots` and `rootActive` run in parallel: entry i of one belongs to entry i of the other, and
  // create() adds to both at once.
  std::vector<GameObject*> roots;
  std::vector<bool> rootActive;
  size_t created = 0;

 private:
  [[noreturn]] void fail(const Scope& scope, int line, std::string objectPath, std::string field,
                         std::string message) {
    Failure f;
    f.error.file = scope.doc->file;
    f.error.line = line;
    f.error.objectPath = std::move(objectPath);
    f.error.field = std::move(field);
    f.error.message = std::move(message);
    throw f;
  }

  // A child's flag goes straight to the object, but a root's is only noted in `rootActive`,
  // because setting it here would start the root before the file is complete.
  void setActiveFlag(GameObject& o, bool active) {
    if (o.parent()) {
      o.setActive(active);
      return;
    }
    // Searches from the back, as the root being built is the latest one added. The condition tests
    // before it decrements, so the unsigned index stops after 0 and an empty list is not entered.
    for (size_t i = roots.size(); i-- > 0;)
      if (roots[i] == &o) {
        rootActive[i] = active;
        return;
      }
  }

  GameObject& create(std::string_view name, GameObject* parent, const Scope& scope, int line) {
    // Counted and checked before the object is made, so the first one over the limit is never
    // created.
    if (++created > SceneLimits::kMaxObjects)
      fail(scope, line, childPath(parent, name), "",
           "the file creates more than " + std::to_string(SceneLimits::kMaxObjects) +
               " objects (prefab instances included); refused");
    GameObject& o = world_.createObject(std::string(name), parent);
    o.setSceneHandle(options_.sceneHandle);
    if (!parent) {
      // Roots start inactive so that nothing runs until the whole file is built.
      o.setActive(false);
      // Recorded before its contents are built, so that an error in a child or component still
      // leaves the root where cleanup finds it. The flag starts as true, which is what a file
      // without "active" means.
      roots.push_back(&o);
      rootActive.push_back(true);
    }
    return o;
  }

  // Builds one object and, through buildChildren, everything below it. The shape, name and keys
  // are checked before create(), so a malformed entry adds nothing to the world.
  GameObject& buildObject(const JsonValue& j, GameObject* parent, Scope& scope) {
    const JsonDocument& doc = scope.json();
    if (!j.isObject())
      fail(scope, j.line(), parent ? parent->path() : "", "",
           std::string("an object is written as {\"name\": ...}, got ") + j.describe());
    // Tested before the name, because an instance may leave its name out and take the prefab's.
    if (doc.find(j, "prefab")) return instantiate(j, parent, scope);
    const JsonValue* name = doc.find(j, "name");
    if (!name || !name->isText())
      fail(scope, name ? name->line() : j.line(), parent ? parent->path() : "", "name",
           "every object needs a \"name\" text");
    for (const JsonMember& m : doc.members(j))
      if (!allowed(m.key(), kObjectKeys))
        fail(scope, doc.value(m).line(), childPath(parent, name->text()), std::string(m.key()),
             "unknown key (an object has " + listKeys(kObjectKeys) + ")");
    GameObject& o = create(name->text(), parent, scope, j.line());
    // No rename here: create() has just given the object its name.
    applyProperties(o, j, scope, false);
    if (const JsonValue* c = doc.find(j, "components")) buildComponents(o, *c, scope, false);
    if (const JsonValue* c = doc.find(j, "children")) buildChildren(o, *c, scope);
    return o;
  }

  void buildChildren(GameObject& o, const JsonValue& list, Scope& scope) {
    if (!list.isList())
      fail(scope, list.line(), o.path(), "children",
           std::string("expected a list, got ") + list.describe());
    for (size_t i = 0; i < list.count; ++i) buildObject(scope.json().item(list, i), &o, scope);
  }

  // name (when `rename`), id, tag, active, persistent, transform.
  void applyProperties(GameObject& o, const JsonValue& j, Scope& scope, bool rename) {
    // Shared by plain objects, prefab instances and overrides. Only keys that are present change
    // anything, so an override that gives just a "tag" keeps the prefab's other settings.
    const JsonDocument& doc = scope.json();
    if (rename)
      if (const JsonValue* v = doc.find(j, "name")) {
        if (!v->isText())
          fail(scope, v->line(), o.path(), "name",
               std::string("expected a text, got ") + v->describe());
        o.setName(std::string(v->text()));
      }
    // From here on errors show the new name, since renaming came first and the path is asked for
    // at the time of the error.
    if (const JsonValue* v = doc.find(j, "tag")) {
      if (!v->isText() || v->count == 0)
        fail(scope, v->line(), o.path(), "tag",
             std::string("expected a non-empty text, got ") + v->describe());
      o.setTag(std::string(v->text()));
    }
    if (const JsonValue* v = doc.find(j, "active")) {
      if (!v->isBool())
        fail(scope, v->line(), o.path(), "active",
             std::string("expected true or false, got ") + v->describe());
      setActiveFlag(o, v->boolean());
    }
    if (const JsonValue* v = doc.find(j, "persistent")) {
      if (!v->isBool())
        fail(scope, v->line(), o.path(), "persistent",
             std::string("expected true or false, got ") + v->describe());
      // Only true is refused on a child; a written false is harmless. A prefab whose own root is
      // persistent therefore cannot be placed under a parent.
      if (v->boolean() && o.parent())
        fail(scope, v->line(), o.path(), "persistent",
             "only a root object can survive scene loads");
      o.setPersistent(v->boolean());
    }
    if (const JsonValue* v = doc.find(j, "transform")) applyTransform(o, *v, scope);
    if (const JsonValue* v = doc.find(j, "id"))
      addId(*v, Target{&o, nullptr}, scope, o, Label{nullptr, "id"});
  }

  // Objects and components share one set of ids per scope, so a component cannot reuse an object's
  // id. Each prefab instance is built in a scope of its own, so placing a prefab twice does not
  // make its inner ids clash.
  void addId(const JsonValue& id, Target target, Scope& scope, const GameObject& at,
             const Label& field) {
    if (!id.isText() || id.count == 0)
      fail(scope, id.line(), at.path(), field.text(),
           std::string("expected a non-empty text, got ") + id.describe());
    bool added = false;
    // insert() leaves an existing entry as it is and returns it, which is how the error can name
    // the first owner.
    const Target& first = scope.ids.insert(id.text(), target, added);
    if (!added) {
      std::string owner = first.component ? first.component->typeName() + " on \"" +
                                                first.component->gameObject().path() + "\""
                                          : "\"" + first.object->path() + "\"";
      fail(scope, id.line(), at.path(), field.text(),
           "id \"" + std::string(id.text()) + "\" is already used by " + owner);
    }
  }

  Vec3 readVec3(const JsonValue& v, const Scope& scope, const GameObject& at, const Label& field) {
    const JsonDocument& doc = scope.json();
    // The count is tested first, so the items are read only when there are exactly three of them.
    if (!v.isList() || v.count != 3 || !doc.item(v, 0).isNumber() || !doc.item(v, 1).isNumber() ||
        !doc.item(v, 2).isNumber())
      fail(scope, v.line(), at.path(), field.text(),
           std::string("expected a vector [x, y, z] of three numbers, got ") + v.describe());
    return {static_cast<float>(doc.item(v, 0).asDouble()),
            static_cast<float>(doc.item(v, 1).asDouble()),
            static_cast<float>(doc.item(v, 2).asDouble())};
  }

  void applyTransform(GameObject& o, const JsonValue& t, Scope& scope) {
    const JsonDocument& doc = scope.json();
    if (!t.isObject())
      fail(scope, t.line(), o.path(), "transform",
           std::string("expected an object, got ") + t.describe());
    // Parts that are not written keep their current value, so an override can move an object
    // without repeating its rotation and scale.
    for (const JsonMember& m : doc.members(t)) {
      const JsonValue& value = doc.value(m);
      if (m.key() == "position")
        o.setLocalPosition(readVec3(value, scope, o, Label{nullptr, "transform.position"}));
      else if (m.key() == "rotation")
        o.setLocalEulerAngles(readVec3(value, scope, o, Label{nullptr, "transform.rotation"}));
      else if (m.key() == "scale")
        o.setLocalScale(readVec3(value, scope, o, Label{nullptr, "transform.scale"}));
      else
        fail(scope, value.line(), o.path(), "transform." + std::string(m.key()),
             "unknown key (a transform has position, rotation, scale)");
    }
  }

  void buildComponents(GameObject& o, const JsonValue& list, Scope& scope, bool merge) {
    if (!list.isList())
      fail(scope, list.line(), o.path(), "components",
           std::string("expected a list, got ") + list.describe());
    for (size_t i = 0; i < list.count; ++i)
      buildComponent(o, scope.json().item(list, i), scope, merge, i);
  }

  // Registered types by name, looked up once per load.
  const ComponentType* findType(std::string_view name) {
    // `type` refers to the table's own slot, so the assignment below fills the cache. An unknown
    // name is stored as nullptr and is not asked of the registry again. The reference must not be
    // used after another insert.
    bool added = false;
    const ComponentType*& type = types_.insert(name, nullptr, added);
    if (added) type = world_.registry().find(name);
    return type;
  }

  // Adds a component; with `merge` (prefab overrides) the object's existing component of that
  // type (the `index`-th, default the first) is changed instead when there is one.
  void buildComponent(GameObject& o, const JsonValue& c, Scope& scope, bool merge,
                      size_t position) {
    const JsonDocument& doc = scope.json();
    // Names the entry by its place in the list until its type is known; later errors use the
    // type's name. This position has nothing to do with the "index" key.
    auto slot = [position] { return "components[" + std::to_string(position) + "]"; };
    if (!c.isObject())
      fail(scope, c.line(), o.path(), slot(),
           std::string("a component is written as {\"type\": ...}, got ") + c.describe());
    for (const JsonMember& m : doc.members(c))
      if (!allowed(m.key(), kComponentKeys) || (m.key() == "index" && !merge))
        fail(scope, doc.value(m).line(), o.path(), slot() + "." + std::string(m.key()),
             merge ? "unknown key (a component has type, id, enabled, fields, index)"
                   : "unknown key (a component has type, id, enabled, fields)");
    const JsonValue* typeValue = doc.find(c, "type");
    if (!typeValue || !typeValue->isText())
      fail(scope, typeValue ? typeValue->line() : c.line(), o.path(), slot(),
           "every component needs a \"type\" text");
    const std::string_view typeName = typeValue->text();
    const ComponentType* type = findType(typeName);
    if (!type)
      fail(scope, typeValue->line(), o.path(), slot(),
           "unknown component type \"" + std::string(typeName) + "\"");
    if (!type->instantiable())
      fail(scope, typeValue->line(), o.path(), slot(),
           "component type \"" + std::string(typeName) + "\" cannot be created from a scene file");

    Component* comp = nullptr;
    if (merge) {
      size_t index = 0;
      if (const JsonValue* v = doc.find(c, "index")) {
        // The document stores whole numbers from 0 up as Unsigned, so this one test refuses
        // negative numbers, fractions and other kinds.
        if (v->kind() != JsonValue::Kind::Unsigned)
          fail(scope, v->line(), o.path(), slot() + ".index",
               std::string("expected a whole number >= 0, got ") + v->describe());
        index = static_cast<size_t>(v->whole);
      }
      // Counts only components of exactly this type. For Light, Door, Light an index of 1 picks
      // the third. Components added by earlier entries of the same list count too, so two entries
      // of one type without an index change the same component.
      size_t seen = 0;
      for (const auto& existing : o.components())
        if (existing->type() == type && seen++ == index) {
          comp = existing.get();
          break;
        }
    }
    // Also reached when merging finds no match: an index of 5 on an object with two such
    // components adds a third.
    if (!comp) comp = o.addComponent(*type);
    if (const JsonValue* v = doc.find(c, "enabled")) {
      if (!v->isBool())
        fail(scope, v->line(), o.path(), std::string(typeName) + ".enabled",
             std::string("expected true or false, got ") + v->describe());
      comp->setEnabled(v->boolean());
    }
    if (const JsonValue* v = doc.find(c, "id")) {
      // A named local, since the id's label points at it and must find it alive while addId runs.
      const Label owner{nullptr, typeName};
      addId(*v, Target{&o, comp}, scope, o, Label{&owner, "id"});
    }
    if (const JsonValue* fields = doc.find(c, "fields")) {
      if (!fields->isObject())
        fail(scope, fields->line(), o.path(), std::string(typeName),
             std::string("\"fields\" must be an object, got ") + fields->describe());
      // Fields are set in key order, not in the order they are written, so a setter must not count
      // on the file's order.
      for (const JsonMember& m : doc.members(*fields)) {
        const JsonValue& value = doc.value(m);
        const FieldInfo* field = type->field(m.key());
        if (!field) {
          std::string known;
          for (const FieldInfo* f : type->allFields())
            known += (known.empty() ? "" : ", ") + f->name;
          fail(scope, value.line(), o.path(), std::string(typeName) + "." + std::string(m.key()),
               std::string(typeName) + " has no such field" +
                   (known.empty() ? "" : " (its fields: " + known + ")"));
        }
        // Fields without references are set at once, so by the time any reference is resolved the
        // plain fields of all the file's components are in place.
        if (containsReference(*field->type))
          scope.deferred.push_back({comp, field, &value, &o});
        else
          setField(*comp, *field, value, scope, o);
      }
    }
  }

  void setField(Component& comp, const FieldInfo& field, const JsonValue& value, Scope& scope,
                const GameObject& at) {
    const Label type{nullptr, comp.typeName()};
    const Label label{&type, field.name};
    FieldValue v = toValue(*field.type, value, scope, at, label);
    // Both ends of the range are allowed. Only a field that is itself an Int is checked here, not
    // numbers inside a list or struct, and the kind is tested first because asInt() is meant for
    // that kind.
    if (const AuthoredBound* bound = authoredBound(comp.typeName(), field.name);
        bound && field.type->kind == FieldType::Kind::Int &&
        (v.asInt() < bound->least || v.asInt() > bound->most))
      fail(scope, value.line(), at.path(), label.text(),
           std::to_string(v.asInt()) + " is outside " + std::to_string(bound->least) + " to " +
               std::to_string(bound->most) + " (" + bound->why + ")");
    try {
      // A setter may refuse a value by throwing. Catching it here adds the file, line and field,
      // which the setter does not know.
      field.set(comp, v);
    } catch (const std::exception& e) {
      fail(scope, value.line(), at.path(), label.text(), e.what());
    }
  }

  // Marked as never returning, so callers may go on as if the kind were right without a return of
  // their own.
  [[noreturn]] void wrongType(const FieldType& t, const JsonValue& v, const Scope& scope,
                              const GameObject& at, const Label& label) {
    fail(scope, v.line(), at.path(), label.text(),
         "expected " + t.describe() + ", got " + v.describe());
  }

  FieldValue toValue(const FieldType& t, const JsonValue& v, Scope& scope, const GameObject& at,
                     const Label& label) {
    // Converts by the field's type, not by what the text happens to hold, and calls itself for
    // list items and struct members with a longer label. Only the two reference kinds accept null;
    // for the others it is a wrong type.
    switch (t.kind) {
      case FieldType::Kind::Int:
        // Must come before the cast below: 9223372036854775808 is one more than a long long holds
        // and would turn negative.
        if (v.kind() == JsonValue::Kind::Unsigned && v.whole > LLONG_MAX)
          fail(scope, v.line(), at.path(), label.text(), "integer is out of range");
        if (!v.isInteger()) wrongType(t, v, scope, at, label);
        return FieldValue::ofInt(
            v.kind() == JsonValue::Kind::Int ? v.integer : static_cast<long long>(v.whole));
      case FieldType::Kind::Float:
        // Whole numbers are accepted as well, so 3 may be written for 3.0.
        if (!v.isNumber()) wrongType(t, v, scope, at, label);
        return FieldValue::ofFloat(v.asDouble());
      case FieldType::Kind::Bool:
        if (!v.isBool()) wrongType(t, v, scope, at, label);
        return FieldValue::ofBool(v.boolean());
      case FieldType::Kind::Text:
        if (!v.isText()) wrongType(t, v, scope, at, label);
        return FieldValue::ofText(std::string(v.text()));
      case FieldType::Kind::Vec3:
        return FieldValue::ofVec3(readVec3(v, scope, at, label));
      case FieldType::Kind::Enum: {
        if (!v.isText()) wrongType(t, v, scope, at, label);
        long long ignored;
        std::string member(v.text());
        // The number found is thrown away: this only checks that the name exists, and the name
        // itself is passed on as text. Without enumInfo a name goes through unchecked.
        if (t.enumInfo && !t.enumInfo->valueOf(member, ignored)) {
          std::string names;
          for (const auto& [n, x] : t.enumInfo->members) names += (names.empty() ? "" : ", ") + n;
          fail(scope, v.line(), at.path(), label.text(),
               "\"" + member + "\" is not a member of " + t.enumInfo->name + " (" + names + ")");
        }
        return FieldValue::ofText(std::move(member));
      }
      case FieldType::Kind::Object: {
        if (v.isNull()) return FieldValue::none();
        // An id given to a component works here too, and yields the object that owns it.
        Target target = lookup(v, scope, at, label);
        return FieldValue::ofObject(target.object);
      }
      case FieldType::Kind::Component: {
        if (v.isNull()) return FieldValue::none();
        Target target = lookup(v, scope, at, label);
        // An id that names one component must fit the field's type; there is no fallback to its
        // neighbours on the same object.
        if (target.component) {
          if (!t.acceptsComponent(target.component))
            fail(scope, v.line(), at.path(), label.text(),
                 std::string(v.text()) + " is a " + target.component->typeName() + ", not a " +
                     t.componentTypeName());
          return FieldValue::ofComponent(target.component);
        }
        // The reference led to an object, so the first component that fits is taken. To reach a
        // second one of the same type, the file has to give it an id and refer to that.
        for (const auto& c : target.object->components())
          if (t.acceptsComponent(c.get())) return FieldValue::ofComponent(c.get());
        fail(scope, v.line(), at.path(), label.text(),
             "\"" + target.object->path() + "\" has no " + t.componentTypeName() + " component");
      }
      case FieldType::Kind::List: {
        if (!v.isList()) wrongType(t, v, scope, at, label);
        std::vector<FieldValue> items;
        items.reserve(v.count);
        for (size_t i = 0; i < v.count; ++i) {
          // The empty name makes the label print the index: item 2 of "Path.points" shows as
          // "Path.points[2]".
          const Label item{&label, {}, i};
          items.push_back(toValue(*t.element, scope.json().item(v, i), scope, at, item));
        }
        return FieldValue::ofList(std::move(items));
      }
      case FieldType::Kind::Struct: {
        if (!v.isObject()) wrongType(t, v, scope, at, label);
        FieldValue r;
        r.kind = FieldValue::Kind::Struct;
        r.members.reserve(v.count);
        // Only members written in the file end up in the value, in key order; the ones left out
        // are not filled in here.
        for (const JsonMember& m : scope.json().members(v)) {
          const JsonValue& member = scope.json().value(m);
          const Label memberLabel{&label, m.key()};
          const StructFieldInfo* info = nullptr;
          for (const auto& sm : *t.structFields)
            if (sm.name == m.key()) info = &sm;
          if (!info) {
            std::string names;
            for (const auto& sm : *t.structFields) names += (names.empty() ? "" : ", ") + sm.name;
            fail(scope, member.line(), at.path(), memberLabel.text(),
                 t.structName + " has no such member (its members: " + names + ")");
          }
          r.members.emplace_back(std::string(m.key()),
                                 toValue(*info->type, member, scope, at, memberLabel));
        }
        return r;
      }
    }
    // Reached when the type's kind has no case above, so that every way through the function
    // either returns a value or throws.
    wrongType(t, v, scope, at, label);
  }

  // Every object of the scope's files by (parent, name), the first of each name.
  void indexPaths(Scope& scope) {
    scope.indexed = true;
    std::vector<GameObject*> open;
    bool added;
    // The root keys view the strings in `scope.roots`, so that list must not grow once the index
    // exists. insert() keeps the entry already there, which makes the first of several equal names
    // win.
    for (const auto& [name, root] : scope.roots) {
      scope.firstChild.insert(ChildKey{nullptr, name}, root, added);
      open.push_back(root);
    }
    while (!open.empty()) {
      GameObject* o = open.back();
      open.pop_back();
      // Children are entered in their own order so that the first sibling of a name wins. The
      // order in which parents are visited does not matter, since each key includes the parent.
      for (GameObject* ch : o->children()) {
        scope.firstChild.insert(ChildKey{o, ch->name()}, ch, added);
        if (ch->childCount()) open.push_back(ch);
      }
    }
  }

  GameObject* step(Scope& scope, const GameObject* parent, std::string_view segment) {
    std::string_view name;
    size_t index = 0;
    if (!splitSegment(segment, name, index)) return nullptr;
    // The index holds only the first of each name, which covers plain names and "[0]". Higher
    // indexes are counted out among the siblings instead.
    if (index == 0) {
      GameObject* const* found = scope.firstChild.find(ChildKey{parent, name});
      return found ? *found : nullptr;
    }
    if (parent) return nthChild(parent->children(), name, index);
    size_t seen = 0;
    for (const auto& [rootName, root] : scope.roots)
      if (rootName == name && seen++ == index) return root;
    return nullptr;
  }

  // "#id" or a path of names from one of the file's roots.
  Target lookup(const JsonValue& v, Scope& scope, const GameObject& at, const Label& label) {
    if (!v.isText())
      fail(scope, v.line(), at.path(), label.text(),
           std::string("expected a reference (\"#id\", a path or null), got ") + v.describe());
    const std::string_view ref = v.text();
    // A leading '#' always means an id: "#door" looks up "door". A root whose name starts with '#'
    // therefore cannot be reached by a path.
    if (!ref.empty() && ref[0] == '#') {
      const Target* found = scope.ids.find(ref.substr(1));
      if (!found)
        fail(scope, v.line(), at.path(), label.text(),
             "refers to " + std::string(ref) + ", but no object or component has that id");
      return *found;
    }
    if (!scope.indexed) indexPaths(scope);
    std::string_view rest = ref;
    GameObject* found = nullptr;
    // "Car/Wheel[1]" first takes "Car" among the roots, where `found` is still null, then the
    // second "Wheel" below it. The loop stops at the first miss, so a null never restarts the
    // search at the roots. Running at least once makes an empty reference fail as not found.
    do {
      size_t slash = rest.find('/');
      found = step(scope, found, rest.substr(0, slash));
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    } while (found && !rest.empty());
    if (!found)
      fail(scope, v.line(), at.path(), label.text(),
           "refers to \"" + std::string(ref) + "\", but no object has that path");
    return Target{found, nullptr};
  }

  // Call this once all objects of the scope exist. Setting a field adds nothing to `deferred`, so
  // the list can be walked while fields are being set.
  void resolve(Scope& scope) {
    for (const auto& d : scope.deferred)
      setField(*d.component, *d.field, *d.value, scope, *d.object);
    scope.deferred.clear();
  }

  // ---- prefabs ----

  const SceneDocument& prefabDocument(const std::string& file) {
    // Each prefab file is read once per load, however often it is placed. References into a
    // std::map stay valid when more entries are added, so nested prefabs do not disturb a document
    // returned earlier.
    auto it = prefabs_.find(file);
    if (it != prefabs_.end()) return *it->second;
    SceneParseResult r = readSceneFile(file);
    if (r.error) {
      // Passed on unchanged, so the error names the prefab file and its line and not the file that
      // places it.
      Failure f;
      f.error = *r.error;
      throw f;
    }
    const SceneDocument& doc = *prefabs_.emplace(file, r.document).first->second;
    const JsonValue& objects = *doc.json.find(doc.json.root(), "objects");
    if (objects.count != 1) {
      // fail() takes the file name from a scope, so a temporary one makes the error point at the
      // prefab file.
      Scope prefabScope;
      prefabScope.doc = &doc;
      fail(prefabScope, objects.line(), "", "",
           "a prefab file holds exactly one root object, this one has " +
               std::to_string(objects.count));
    }
    return doc;
  }

  std::string prefabFile(const JsonValue& ref, const Scope& scope, const GameObject* parent) {
    if (!ref.isText() || ref.count == 0)
      fail(scope, ref.line(), parent ? parent->path() : "", "prefab",
           std::string("expected a file name, got ") + ref.describe());
    std::filesystem::path rel(ref.text());
    // Joining an absolute path to the base would drop the base altogether. The ".." test looks at
    // whole path parts, so a name such as "a..b.json" is still accepted.
    bool escapes = rel.is_absolute();
    for (const auto& part : rel)
      if (part == "..") escapes = true;
    if (escapes)
      fail(scope, ref.line(), parent ? parent->path() : "", "prefab",
           "\"" + rel.string() +
               "\" must be a path inside the scene folder (relative, without \"..\")");
    // With no prefab root set, names are relative to the file that contains the reference, so a
    // prefab inside a prefab is looked for beside the outer prefab.
    std::filesystem::path base = options_.prefabRoot.empty()
                                     ? std::filesystem::path(scope.doc->file).parent_path()
                                     : std::filesystem::path(options_.prefabRoot);
    // Normalized so that "a/./b.json" and "a/b.json" are one file, both for the cache and for the
    // test whether a prefab contains itself.
    return (base / rel).lexically_normal().string();
  }

  GameObject& instantiate(const JsonValue& j, GameObject* parent, Scope& outer) {
    const JsonDocument& here = outer.json();
    const JsonValue& ref = *here.find(j, "prefab");
    const std::string file = prefabFile(ref, outer, parent);
    // The stack holds the prefabs now being built, so its size is the current depth. Checking it
    // first avoids reading a file that would be refused anyway.
    if (prefabStack_.size() >= static_cast<size_t>(SceneLimits::kMaxPrefabDepth))
      fail(outer, ref.line(), parent ? parent->path() : "", "prefab",
           "prefabs nested deeper than " + std::to_string(SceneLimits::kMaxPrefabDepth) +
               " levels; refused");
    const SceneDocument& doc = prefabDocument(file);
    // Named in errors as it will be placed: its own name, or the prefab root's.
    const JsonValue& prefabRoot = doc.json.item(*doc.json.find(doc.json.root(), "objects"), 0);
    // Used only in the errors below; the object itself gets its name from the prefab and then from
    // the instance. The prefab's root has not been checked yet, hence the tests of its kind.
    std::string_view name = "(prefab)";
    if (const JsonValue* n = here.find(j, "name"); n && n->isText())
      name = n->text();
    else if (const JsonValue* pn =
                 prefabRoot.isObject() ? doc.json.find(prefabRoot, "name") : nullptr;
             pn && pn->isText())
      name = pn->text();
    for (const JsonMember& m : here.members(j))
      if (!allowed(m.key(), kInstanceKeys))
        fail(outer, here.value(m).line(), childPath(parent, name), std::string(m.key()),
             "unknown key (a prefab instance has " + listKeys(kInstanceKeys) + ")");
    // A file that is still open further out would be built without end. Placing the same prefab
    // twice side by side is fine, because the first has left the stack by then.
    for (const auto& open : prefabStack_)
      if (open == file)
        fail(outer, ref.line(), childPath(parent, name), "prefab",
             "prefab \"" + std::string(ref.text()) + "\" contains itself");

    // The prefab's own objects and references, in its own scope.
    prefabStack_.push_back(file);
    Scope inner;
    inner.doc = &doc;
    GameObject& root = buildObject(prefabRoot, parent, inner);
    // Recorded before the instance renames it, so paths inside the prefab can start with the
    // root's original name whatever the instance is called.
    inner.roots.emplace_back(root.name(), &root);
    // Done before the instance's changes: renaming or adding objects first could lead the prefab's
    // own paths to the wrong object. It also means reference fields set by the instance come later
    // and win.
    resolve(inner);
    prefabStack_.pop_back();

    // The instance's changes, in the scope of the file that places it.
    applyProperties(root, j, outer, true);
    // Merging changes the prefab's existing components where the types match. The outer scope
    // makes ids and references in these entries belong to the placing file.
    if (const JsonValue* c = here.find(j, "components")) buildComponents(root, *c, outer, true);
    if (const JsonValue* list = here.find(j, "overrides")) {
      if (!list->isList())
        fail(outer, list->line(), root.path(), "overrides",
             std::string("expected a list, got ") + list->describe());
      // Overrides run in file order and before the instance's own "children" are built, so their
      // paths can reach the prefab's objects and children added by earlier overrides, but not
      // those.
      for (size_t i = 0; i < list->count; ++i) applyOverride(root, here.item(*list, i), outer);
    }
    if (const JsonValue* c = here.find(j, "children")) buildChildren(root, *c, outer);
    return root;
  }

  void applyOverride(GameObject& root, const JsonValue& o, Scope& scope) {
    const JsonDocument& doc = scope.json();
    if (!o.isObject())
      fail(scope, o.line(), root.path(), "overrides",
           std::string("an override is written as {\"path\": ...}, got ") + o.describe());
    for (const JsonMember& m : doc.members(o))
      if (!allowed(m.key(), kOverrideKeys))
        fail(scope, doc.value(m).line(), root.path(), std::string(m.key()),
             "unknown key (an override has " + listKeys(kOverrideKeys) + ")");
    std::string_view rel;
    int pathLine = o.line();
    // Without a path the override applies to the instance's root, since an empty path leads to
    // where the search starts.
    if (const JsonValue* p = doc.find(o, "path")) {
      if (!p->isText())
        fail(scope, p->line(), root.path(), "path",
             std::string("expected a text, got ") + p->describe());
      rel = p->text();
      pathLine = p->line();
    }
    // Follows the current names: once an override has renamed "Door" to "Gate", later overrides
    // must say "Gate".
    GameObject* target = descend(&root, rel);
    if (!target)
      fail(scope, pathLine, root.path(), "path",
           "the prefab instance has no object \"" + std::string(rel) + "\"");
    applyProperties(*target, o, scope, true);
    if (const JsonValue* c = doc.find(o, "components")) buildComponents(*target, *c, scope, true);
    if (const JsonValue* c = doc.find(o, "children")) buildChildren(*target, *c, scope);
  }

  World& world_;
  const SceneLoadOptions& options_;
  // Files being built, outermost first. An error leaves its entries here, which does no harm
  // because the load ends with it.
  std::vector<std::string> prefabStack_;
  // Holds every prefab document until the load is over, since ids, type names and deferred values
  // point into them.
  std::map<std::string, SceneDocumentPtr> prefabs_;
  FlatMap<std::string_view, const ComponentType*, TextHash> types_;  // views into documents
};

}  // namespace

// Copies the text, so the caller's buffer need not outlive the call.
SceneParseResult parseSceneText(std::string_view text, std::string fileName) {
  return parseOwned(std::string(text), std::move(fileName));
}

SceneParseResult readSceneFile(const std::string& path) {
  SceneParseResult r;
  std::error_code ec;
  // Asked before opening, so an oversized file is refused without being read. parseOwned checks
  // the length again, as the file can change in between and texts from memory do not pass here.
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    r.error = fileError(path, 0, "cannot be read (" + ec.message() + ")");
    return r;
  }
  if (size > SceneLimits::kMaxFileBytes) {
    r.error = fileError(path, 0,
                        std::to_string(size) + " bytes is over the limit of " +
                            std::to_string(SceneLimits::kMaxFileBytes) +
                            " bytes for a scene file; refused");
    return r;
  }
  // Binary mode keeps the bytes as they are on disk, without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.error = fileError(path, 0, "cannot be opened");
    return r;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return parseOwned(ss.str(), path);
}

// Does not throw for a bad file or for a standard exception: the result carries either an error
// and no roots, or the finished scene. The document is needed only during the call.
SceneLoadResult buildScene(World& world, const SceneDocument& document,
                           const SceneLoadOptions& options) {
  SceneLoadResult result;
  // Declared outside the try block because the cleanup below still needs its roots after an
  // exception.
  Builder b(world, options);
  try {
    b.build(document);
  } catch (Failure& f) {
    // Failure is not derived from std::exception, so it needs this handler of its own; the next
    // one takes whatever the engine or the library throws, with no line to name.
    result.error = std::move(f.error);
  } catch (const std::exception& e) {
    result.error = fileError(document.file, 0, std::string("cannot be loaded: ") + e.what());
  }
  if (result.error) {
    // Nothing of a broken file stays; its objects never ran a callback.
    world.destroyImmediate(b.roots);
    return result;
  }
  result.roots = std::move(b.roots);
  result.rootActive = std::move(b.rootActive);
  result.objectCount = b.created;
  // Otherwise the roots stay inactive, and the caller passes this result to activateScene later;
  // the flags from the file wait in `rootActive`.
  if (options.activate) activateScene(result);
  return result;
}

void activateScene(const SceneLoadResult& result) {
  // Every root of the file is active before the first callback runs, as in a scene that opens
  // whole; the callbacks then run root by root in file order.
  std::vector<GameObject*> active;
  // The recorded flags decide and not the objects' own, since every root was made inactive when it
  // was created. Roots the file marks as inactive are left that way.
  for (size_t i = 0; i < result.roots.size(); ++i)
    if (result.rootActive[i]) active.push_back(result.roots[i]);
  // The world is reached through a root because the result does not hold it. With nothing to
  // activate there is no first element to ask.
  if (!active.empty()) active.front()->world().activateTogether(active);
}

SceneLoadResult loadSceneFile(World& world, const std::string& path,
                              const SceneLoadOptions& options) {
  // A file that cannot be read or parsed is reported before the world is touched. On success
  // `parsed` keeps the document alive until the build returns.
  SceneParseResult parsed = readSceneFile(path);
  if (parsed.error) {
    SceneLoadResult r;
    r.error = std::move(parsed.error);
    return r;
  }
  return buildScene(world, *parsed.document, options);
}

// `fileName` is more than a label for errors: without a prefab root in the options, its folder is
// where the text's prefabs are looked for.
SceneLoadResult loadSceneText(World& world, std::string_view text, std::string fileName,
                              const SceneLoadOptions& options) {
  SceneParseResult parsed = parseSceneText(text, std::move(fileName));
  if (parsed.error) {
    SceneLoadResult r;
    r.error = std::move(parsed.error);
    return r;
  }
  return buildScene(world, *parsed.document, options);
}

}  // namespace eng
