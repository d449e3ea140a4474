#include "engine/scene/scene_loader.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/scene/json_text.h"

namespace eng {

using json = nlohmann::json;

class SceneDocument {
 public:
  std::string file;
  std::string text;
  json root;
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

const char* jsonKind(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer";
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a text";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    default:
      return "a value";
  }
}

// nlohmann's message without its exception tag and its own position ("parse error at line 3,
// column 7: "), since the loader states the line in its own form.
std::string parseMessage(const json::parse_error& e) {
  std::string m = e.what();
  if (size_t p = m.find("] "); p != std::string::npos) m = m.substr(p + 2);
  if (m.rfind("parse error", 0) == 0)
    if (size_t p = m.find(": "); p != std::string::npos) m = m.substr(p + 2);
  return m;
}

SceneParseResult parseOwned(std::string text, std::string file) {
  SceneParseResult r;
  if (text.size() > SceneLimits::kMaxFileBytes) {
    r.error = fileError(file, 0,
                        std::to_string(text.size()) + " bytes is over the limit of " +
                            std::to_string(SceneLimits::kMaxFileBytes) +
                            " bytes for a scene file; refused");
    return r;
  }
  size_t deepAt = 0;
  if (nestingDepth(text, SceneLimits::kMaxNesting, deepAt) > SceneLimits::kMaxNesting) {
    r.error = fileError(file, lineAtOffset(text, deepAt),
                        "nested deeper than " + std::to_string(SceneLimits::kMaxNesting) +
                            " levels of brackets; refused");
    return r;
  }
  auto doc = std::make_shared<SceneDocument>();
  try {
    doc->root = json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    r.error = fileError(file, lineAtOffset(text, e.byte > 0 ? e.byte - 1 : 0), parseMessage(e));
    return r;
  }
  doc->file = std::move(file);
  doc->text = std::move(text);
  const json& top = doc->root;
  if (!top.is_object()) {
    r.error = fileError(
        doc->file, 1,
        std::string("a scene file is an object {\"objects\": [...]}, got ") + jsonKind(top));
    return r;
  }
  for (const auto& [key, value] : top.items()) {
    if (key == "objects" || key == "description") continue;
    r.error = fileError(doc->file, lineOfPointer(doc->text, "/" + key),
                        "unknown key \"" + key +
                            "\" (a scene file has \"objects\" and an "
                            "optional \"description\")");
    return r;
  }
  auto it = top.find("objects");
  if (it == top.end() || !it->is_array()) {
    r.error = fileError(doc->file, it == top.end() ? 1 : lineOfPointer(doc->text, "/objects"),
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
  const SceneDocument* doc = nullptr;  // set: the line comes from `pointer` in its text
  std::string pointer;
};

std::string escapeKey(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string join(const std::string& pointer, std::string_view key) {
  return pointer + "/" + escapeKey(key);
}
std::string join(const std::string& pointer, size_t index) {
  return pointer + "/" + std::to_string(index);
}

std::string childPath(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}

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
  if (seg.empty() || seg.back() != ']') return !seg.empty();
  size_t open = seg.rfind('[');
  if (open == std::string_view::npos) return false;
  std::string_view digits = seg.substr(open + 1, seg.size() - open - 2);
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

GameObject* nthChild(const std::vector<GameObject*>& list, std::string_view name, size_t index) {
  size_t seen = 0;
  for (GameObject* o : list)
    if (o->name() == name && seen++ == index) return o;
  return nullptr;
}

// Follows "A/B[1]/C" down from `from`'s children; "" is `from` itself.
GameObject* descend(GameObject* from, std::string_view path) {
  GameObject* at = from;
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

struct Target {
  GameObject* object = nullptr;
  Component* component = nullptr;
};

// What one file's references can see: its root objects (by the names they had when that file's
// objects were built) and its ids.
struct Scope {
  const SceneDocument* doc = nullptr;
  std::vector<std::pair<std::string, GameObject*>> roots;
  std::unordered_map<std::string, Target> ids;
  struct Deferred {
    Component* component;
    const FieldInfo* field;
    const json* value;
    std::string pointer;
    GameObject* object;
  };
  std::vector<Deferred> deferred;
};

constexpr std::string_view kObjectKeys[] = {"name",       "id",        "tag",        "active",
                                            "persistent", "transform", "components", "children"};
constexpr std::string_view kInstanceKeys[] = {"prefab",   "name",       "id",        "tag",
                                              "active",   "persistent", "transform", "components",
                                              "children", "overrides"};
constexpr std::string_view kOverrideKeys[] = {"path",   "name",      "id",         "tag",
                                              "active", "transform", "components", "children"};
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

class Builder {
 public:
  Builder(World& world, const SceneLoadOptions& options) : world_(world), options_(options) {}

  void build(const SceneDocument& doc) {
    Scope scope;
    scope.doc = &doc;
    const json& objects = doc.root.at("objects");
    for (size_t i = 0; i < objects.size(); ++i) {
      GameObject& root = buildObject(objects[i], nullptr, scope, join("/objects", i), "");
      scope.roots.emplace_back(root.name(), &root);
    }
    resolve(scope);
  }

  std::vector<GameObject*> roots;
  std::vector<bool> rootActive;
  size_t created = 0;

 private:
  [[noreturn]] void fail(const Scope& scope, std::string pointer, std::string objectPath,
                         std::string field, std::string message) {
    Failure f;
    f.doc = scope.doc;
    f.pointer = std::move(pointer);
    f.error.file = scope.doc->file;
    f.error.objectPath = std::move(objectPath);
    f.error.field = std::move(field);
    f.error.message = std::move(message);
    throw f;
  }

  void setActiveFlag(GameObject& o, bool active) {
    if (o.parent()) {
      o.setActive(active);
      return;
    }
    for (size_t i = roots.size(); i-- > 0;)
      if (roots[i] == &o) {
        rootActive[i] = active;
        return;
      }
  }

  GameObject& create(const std::string& name, GameObject* parent, const Scope& scope,
                     const std::string& pointer, const std::string& path) {
    if (++created > SceneLimits::kMaxObjects)
      fail(scope, pointer, path, "",
           "the file creates more than " + std::to_string(SceneLimits::kMaxObjects) +
               " objects (prefab instances included); refused");
    GameObject& o = world_.createObject(name, parent);
    o.setSceneHandle(options_.sceneHandle);
    if (!parent) {
      // Roots start inactive so that nothing runs until the whole file is built.
      o.setActive(false);
      roots.push_back(&o);
      rootActive.push_back(true);
    }
    return o;
  }

  GameObject& buildObject(const json& j, GameObject* parent, Scope& scope,
                          const std::string& pointer, const std::string& parentPath) {
    if (!j.is_object())
      fail(scope, pointer, parentPath, "",
           std::string("an object is written as {\"name\": ...}, got ") + jsonKind(j));
    if (j.contains("prefab")) return instantiate(j, parent, scope, pointer, parentPath);
    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string())
      fail(scope, nameIt == j.end() ? pointer : join(pointer, "name"), parentPath, "name",
           "every object needs a \"name\" text");
    const std::string path = childPath(parentPath, nameIt->get<std::string>());
    for (const auto& [key, value] : j.items())
      if (!allowed(key, kObjectKeys))
        fail(scope, join(pointer, key), path, key,
             "unknown key (an object has " + listKeys(kObjectKeys) + ")");
    GameObject& o = create(nameIt->get<std::string>(), parent, scope, pointer, path);
    applyProperties(o, j, scope, pointer, false);
    if (auto it = j.find("components"); it != j.end())
      buildComponents(o, *it, scope, join(pointer, "components"), false);
    if (auto it = j.find("children"); it != j.end())
      buildChildren(o, *it, scope, join(pointer, "children"));
    return o;
  }

  void buildChildren(GameObject& o, const json& list, Scope& scope, const std::string& pointer) {
    if (!list.is_array())
      fail(scope, pointer, o.path(), "children",
           std::string("expected a list, got ") + jsonKind(list));
    const std::string path = o.path();
    for (size_t i = 0; i < list.size(); ++i)
      buildObject(list[i], &o, scope, join(pointer, i), path);
  }

  // name (when `rename`), id, tag, active, persistent, transform.
  void applyProperties(GameObject& o, const json& j, Scope& scope, const std::string& pointer,
                       bool rename) {
    if (rename)
      if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string())
          fail(scope, join(pointer, "name"), o.path(), "name",
               std::string("expected a text, got ") + jsonKind(*it));
        o.setName(it->get<std::string>());
      }
    if (auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string() || it->get_ref<const std::string&>().empty())
        fail(scope, join(pointer, "tag"), o.path(), "tag",
             std::string("expected a non-empty text, got ") + jsonKind(*it));
      o.setTag(it->get<std::string>());
    }
    if (auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean())
        fail(scope, join(pointer, "active"), o.path(), "active",
             std::string("expected true or false, got ") + jsonKind(*it));
      setActiveFlag(o, it->get<bool>());
    }
    if (auto it = j.find("persistent"); it != j.end()) {
      if (!it->is_boolean())
        fail(scope, join(pointer, "persistent"), o.path(), "persistent",
             std::string("expected true or false, got ") + jsonKind(*it));
      if (it->get<bool>() && o.parent())
        fail(scope, join(pointer, "persistent"), o.path(), "persistent",
             "only a root object can survive scene loads");
      o.setPersistent(it->get<bool>());
    }
    if (auto it = j.find("transform"); it != j.end())
      applyTransform(o, *it, scope, join(pointer, "transform"));
    if (auto it = j.find("id"); it != j.end())
      addId(*it, Target{&o, nullptr}, scope, join(pointer, "id"), o.path(), "id");
  }

  void addId(const json& id, Target target, Scope& scope, const std::string& pointer,
             const std::string& path, const std::string& field) {
    if (!id.is_string() || id.get_ref<const std::string&>().empty())
      fail(scope, pointer, path, field,
           std::string("expected a non-empty text, got ") + jsonKind(id));
    auto [it, added] = scope.ids.emplace(id.get<std::string>(), target);
    if (!added) {
      const Target& first = it->second;
      std::string owner = first.component ? first.component->typeName() + " on \"" +
                                                first.component->gameObject().path() + "\""
                                          : "\"" + first.object->path() + "\"";
      fail(scope, pointer, path, field, "id \"" + it->first + "\" is already used by " + owner);
    }
  }

  Vec3 readVec3(const json& v, const Scope& scope, const std::string& pointer,
                const std::string& path, const std::string& field) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
      fail(scope, pointer, path, field,
           std::string("expected a vector [x, y, z] of three numbers, got ") + jsonKind(v));
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }

  void applyTransform(GameObject& o, const json& t, Scope& scope, const std::string& pointer) {
    const std::string path = o.path();
    if (!t.is_object())
      fail(scope, pointer, path, "transform",
           std::string("expected an object, got ") + jsonKind(t));
    for (const auto& [key, value] : t.items()) {
      const std::string field = "transform." + key;
      const std::string at = join(pointer, key);
      if (key == "position")
        o.setLocalPosition(readVec3(value, scope, at, path, field));
      else if (key == "rotation")
        o.setLocalEulerAngles(readVec3(value, scope, at, path, field));
      else if (key == "scale")
        o.setLocalScale(readVec3(value, scope, at, path, field));
      else
        fail(scope, at, path, field, "unknown key (a transform has position, rotation, scale)");
    }
  }

  void buildComponents(GameObject& o, const json& list, Scope& scope, const std::string& pointer,
                       bool merge) {
    if (!list.is_array())
      fail(scope, pointer, o.path(), "components",
           std::string("expected a list, got ") + jsonKind(list));
    for (size_t i = 0; i < list.size(); ++i)
      buildComponent(o, list[i], scope, join(pointer, i), merge, i);
  }

  // Adds a component; with `merge` (prefab overrides) the object's existing component of that
  // type (the `index`-th, default the first) is changed instead when there is one.
  void buildComponent(GameObject& o, const json& c, Scope& scope, const std::string& pointer,
                      bool merge, size_t position) {
    const std::string path = o.path();
    const std::string slot = "components[" + std::to_string(position) + "]";
    if (!c.is_object())
      fail(scope, pointer, path, slot,
           std::string("a component is written as {\"type\": ...}, got ") + jsonKind(c));
    for (const auto& [key, value] : c.items())
      if (!allowed(key, kComponentKeys) || (key == "index" && !merge))
        fail(scope, join(pointer, key), path, slot + "." + key,
             merge ? "unknown key (a component has type, id, enabled, fields, index)"
                   : "unknown key (a component has type, id, enabled, fields)");
    auto typeIt = c.find("type");
    if (typeIt == c.end() || !typeIt->is_string())
      fail(scope, typeIt == c.end() ? pointer : join(pointer, "type"), path, slot,
           "every component needs a \"type\" text");
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const ComponentType* type = world_.registry().find(typeName);
    if (!type)
      fail(scope, join(pointer, "type"), path, slot, "unknown component type \"" + typeName + "\"");
    if (!type->instantiable())
      fail(scope, join(pointer, "type"), path, slot,
           "component type \"" + typeName + "\" cannot be created from a scene file");

    Component* comp = nullptr;
    if (merge) {
      size_t index = 0;
      if (auto it = c.find("index"); it != c.end()) {
        if (!it->is_number_unsigned())
          fail(scope, join(pointer, "index"), path, slot + ".index",
               std::string("expected a whole number >= 0, got ") + jsonKind(*it));
        index = it->get<size_t>();
      }
      size_t seen = 0;
      for (const auto& existing : o.components())
        if (existing->type() == type && seen++ == index) {
          comp = existing.get();
          break;
        }
    }
    if (!comp) comp = o.addComponent(typeName);
    if (auto it = c.find("enabled"); it != c.end()) {
      if (!it->is_boolean())
        fail(scope, join(pointer, "enabled"), path, typeName + ".enabled",
             std::string("expected true or false, got ") + jsonKind(*it));
      comp->setEnabled(it->get<bool>());
    }
    if (auto it = c.find("id"); it != c.end())
      addId(*it, Target{&o, comp}, scope, join(pointer, "id"), path, typeName + ".id");
    if (auto it = c.find("fields"); it != c.end()) {
      const std::string fieldsAt = join(pointer, "fields");
      if (!it->is_object())
        fail(scope, fieldsAt, path, typeName,
             std::string("\"fields\" must be an object, got ") + jsonKind(*it));
      for (const auto& [key, value] : it->items()) {
        const FieldInfo* field = type->field(key);
        const std::string at = join(fieldsAt, key);
        if (!field) {
          std::string known;
          for (const FieldInfo* f : type->allFields())
            known += (known.empty() ? "" : ", ") + f->name;
          fail(scope, at, path, typeName + "." + key,
               typeName + " has no such field" +
                   (known.empty() ? "" : " (its fields: " + known + ")"));
        }
        if (containsReference(*field->type))
          scope.deferred.push_back({comp, field, &value, at, &o});
        else
          setField(*comp, *field, value, scope, at, path);
      }
    }
  }

  void setField(Component& comp, const FieldInfo& field, const json& value, Scope& scope,
                const std::string& pointer, const std::string& path) {
    const std::string label = comp.typeName() + "." + field.name;
    FieldValue v = toValue(*field.type, value, scope, pointer, path, label);
    try {
      field.set(comp, v);
    } catch (const std::exception& e) {
      fail(scope, pointer, path, label, e.what());
    }
  }

  [[noreturn]] void wrongType(const FieldType& t, const json& v, const Scope& scope,
                              const std::string& pointer, const std::string& path,
                              const std::string& label) {
    fail(scope, pointer, path, label, "expected " + t.describe() + ", got " + jsonKind(v));
  }

  FieldValue toValue(const FieldType& t, const json& v, Scope& scope, const std::string& pointer,
                     const std::string& path, const std::string& label) {
    switch (t.kind) {
      case FieldType::Kind::Int:
        if (v.is_number_unsigned() && v.get<unsigned long long>() > LLONG_MAX)
          fail(scope, pointer, path, label, "integer is out of range");
        if (!v.is_number_integer()) wrongType(t, v, scope, pointer, path, label);
        return FieldValue::ofInt(v.get<long long>());
      case FieldType::Kind::Float:
        if (!v.is_number()) wrongType(t, v, scope, pointer, path, label);
        return FieldValue::ofFloat(v.get<double>());
      case FieldType::Kind::Bool:
        if (!v.is_boolean()) wrongType(t, v, scope, pointer, path, label);
        return FieldValue::ofBool(v.get<bool>());
      case FieldType::Kind::Text:
        if (!v.is_string()) wrongType(t, v, scope, pointer, path, label);
        return FieldValue::ofText(v.get<std::string>());
      case FieldType::Kind::Vec3:
        return FieldValue::ofVec3(readVec3(v, scope, pointer, path, label));
      case FieldType::Kind::Enum: {
        if (!v.is_string()) wrongType(t, v, scope, pointer, path, label);
        long long ignored;
        const std::string& member = v.get_ref<const std::string&>();
        if (t.enumInfo && !t.enumInfo->valueOf(member, ignored)) {
          std::string names;
          for (const auto& [n, x] : t.enumInfo->members) names += (names.empty() ? "" : ", ") + n;
          fail(scope, pointer, path, label,
               "\"" + member + "\" is not a member of " + t.enumInfo->name + " (" + names + ")");
        }
        return FieldValue::ofText(member);
      }
      case FieldType::Kind::Object: {
        if (v.is_null()) return FieldValue::none();
        Target target = lookup(v, scope, pointer, path, label);
        return FieldValue::ofObject(target.object);
      }
      case FieldType::Kind::Component: {
        if (v.is_null()) return FieldValue::none();
        Target target = lookup(v, scope, pointer, path, label);
        const std::string want = t.componentTypeName();
        if (target.component) {
          if (!t.acceptsComponent(target.component))
            fail(
                scope, pointer, path, label,
                v.get<std::string>() + " is a " + target.component->typeName() + ", not a " + want);
          return FieldValue::ofComponent(target.component);
        }
        for (const auto& c : target.object->components())
          if (t.acceptsComponent(c.get())) return FieldValue::ofComponent(c.get());
        fail(scope, pointer, path, label,
             "\"" + target.object->path() + "\" has no " + want + " component");
      }
      case FieldType::Kind::List: {
        if (!v.is_array()) wrongType(t, v, scope, pointer, path, label);
        std::vector<FieldValue> items;
        items.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i)
          items.push_back(toValue(*t.element, v[i], scope, join(pointer, i), path,
                                  label + "[" + std::to_string(i) + "]"));
        return FieldValue::ofList(std::move(items));
      }
      case FieldType::Kind::Struct: {
        if (!v.is_object()) wrongType(t, v, scope, pointer, path, label);
        FieldValue r;
        r.kind = FieldValue::Kind::Struct;
        for (const auto& [key, member] : v.items()) {
          const StructFieldInfo* info = nullptr;
          for (const auto& m : *t.structFields)
            if (m.name == key) info = &m;
          if (!info) {
            std::string names;
            for (const auto& m : *t.structFields) names += (names.empty() ? "" : ", ") + m.name;
            fail(scope, join(pointer, key), path, label + "." + key,
                 t.structName + " has no such member (its members: " + names + ")");
          }
          r.members.emplace_back(key, toValue(*info->type, member, scope, join(pointer, key), path,
                                              label + "." + key));
        }
        return r;
      }
    }
    wrongType(t, v, scope, pointer, path, label);
  }

  // "#id" or a path of names from one of the file's roots.
  Target lookup(const json& v, const Scope& scope, const std::string& pointer,
                const std::string& path, const std::string& label) {
    if (!v.is_string())
      fail(scope, pointer, path, label,
           std::string("expected a reference (\"#id\", a path or null), got ") + jsonKind(v));
    const std::string& ref = v.get_ref<const std::string&>();
    if (!ref.empty() && ref[0] == '#') {
      auto it = scope.ids.find(ref.substr(1));
      if (it == scope.ids.end())
        fail(scope, pointer, path, label,
             "refers to " + ref + ", but no object or component has that id");
      return it->second;
    }
    std::string_view rest(ref);
    size_t slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    std::string_view name;
    size_t index = 0;
    GameObject* found = nullptr;
    if (splitSegment(first, name, index)) {
      size_t seen = 0;
      for (const auto& [rootName, root] : scope.roots)
        if (rootName == name && seen++ == index) {
          found = root;
          break;
        }
      if (found && !rest.empty()) found = descend(found, rest);
    }
    if (!found)
      fail(scope, pointer, path, label, "refers to \"" + ref + "\", but no object has that path");
    return Target{found, nullptr};
  }

  void resolve(Scope& scope) {
    for (const auto& d : scope.deferred)
      setField(*d.component, *d.field, *d.value, scope, d.pointer, d.object->path());
    scope.deferred.clear();
  }

  // ---- prefabs ----

  const SceneDocument& prefabDocument(const std::string& file) {
    auto it = prefabs_.find(file);
    if (it != prefabs_.end()) return *it->second;
    SceneParseResult r = readSceneFile(file);
    if (r.error) {
      Failure f;
      f.error = *r.error;
      throw f;
    }
    const SceneDocument& doc = *prefabs_.emplace(file, r.document).first->second;
    const size_t roots = doc.root.at("objects").size();
    if (roots != 1) {
      Scope prefabScope;
      prefabScope.doc = &doc;
      fail(prefabScope, "/objects", "", "",
           "a prefab file holds exactly one root object, this one has " + std::to_string(roots));
    }
    return doc;
  }

  std::string prefabFile(const json& ref, const Scope& scope, const std::string& pointer,
                         const std::string& path) {
    if (!ref.is_string() || ref.get_ref<const std::string&>().empty())
      fail(scope, pointer, path, "prefab",
           std::string("expected a file name, got ") + jsonKind(ref));
    std::filesystem::path rel(ref.get<std::string>());
    bool escapes = rel.is_absolute();
    for (const auto& part : rel)
      if (part == "..") escapes = true;
    if (escapes)
      fail(scope, pointer, path, "prefab",
           "\"" + rel.string() +
               "\" must be a path inside the scene folder (relative, without \"..\")");
    std::filesystem::path base = options_.prefabRoot.empty()
                                     ? std::filesystem::path(scope.doc->file).parent_path()
                                     : std::filesystem::path(options_.prefabRoot);
    return (base / rel).lexically_normal().string();
  }

  GameObject& instantiate(const json& j, GameObject* parent, Scope& outer,
                          const std::string& pointer, const std::string& parentPath) {
    const json& ref = j["prefab"];
    const std::string file = prefabFile(ref, outer, join(pointer, "prefab"), parentPath);
    if (prefabStack_.size() >= static_cast<size_t>(SceneLimits::kMaxPrefabDepth))
      fail(outer, join(pointer, "prefab"), parentPath, "prefab",
           "prefabs nested deeper than " + std::to_string(SceneLimits::kMaxPrefabDepth) +
               " levels; refused");
    const SceneDocument& doc = prefabDocument(file);
    // Named in errors as it will be placed: its own name, or the prefab root's.
    const json& prefabRoot = doc.root.at("objects")[0];
    std::string name = "(prefab)";
    if (auto it = j.find("name"); it != j.end() && it->is_string())
      name = it->get<std::string>();
    else if (prefabRoot.is_object() && prefabRoot.contains("name") &&
             prefabRoot["name"].is_string())
      name = prefabRoot["name"].get<std::string>();
    const std::string sitePath = childPath(parentPath, name);
    for (const auto& [key, value] : j.items())
      if (!allowed(key, kInstanceKeys))
        fail(outer, join(pointer, key), sitePath, key,
             "unknown key (a prefab instance has " + listKeys(kInstanceKeys) + ")");
    for (const auto& open : prefabStack_)
      if (open == file)
        fail(outer, join(pointer, "prefab"), sitePath, "prefab",
             "prefab \"" + ref.get<std::string>() + "\" contains itself");

    // The prefab's own objects and references, in its own scope.
    prefabStack_.push_back(file);
    Scope inner;
    inner.doc = &doc;
    GameObject& root = buildObject(prefabRoot, parent, inner, "/objects/0", parentPath);
    inner.roots.emplace_back(root.name(), &root);
    resolve(inner);
    prefabStack_.pop_back();

    // The instance's changes, in the scope of the file that places it.
    applyProperties(root, j, outer, pointer, true);
    if (auto it = j.find("components"); it != j.end())
      buildComponents(root, *it, outer, join(pointer, "components"), true);
    if (auto it = j.find("overrides"); it != j.end()) {
      const std::string at = join(pointer, "overrides");
      if (!it->is_array())
        fail(outer, at, root.path(), "overrides",
             std::string("expected a list, got ") + jsonKind(*it));
      for (size_t i = 0; i < it->size(); ++i) applyOverride(root, (*it)[i], outer, join(at, i));
    }
    if (auto it = j.find("children"); it != j.end())
      buildChildren(root, *it, outer, join(pointer, "children"));
    return root;
  }

  void applyOverride(GameObject& root, const json& o, Scope& scope, const std::string& pointer) {
    if (!o.is_object())
      fail(scope, pointer, root.path(), "overrides",
           std::string("an override is written as {\"path\": ...}, got ") + jsonKind(o));
    for (const auto& [key, value] : o.items())
      if (!allowed(key, kOverrideKeys))
        fail(scope, join(pointer, key), root.path(), key,
             "unknown key (an override has " + listKeys(kOverrideKeys) + ")");
    std::string rel;
    if (auto it = o.find("path"); it != o.end()) {
      if (!it->is_string())
        fail(scope, join(pointer, "path"), root.path(), "path",
             std::string("expected a text, got ") + jsonKind(*it));
      rel = it->get<std::string>();
    }
    GameObject* target = descend(&root, rel);
    if (!target)
      fail(scope, join(pointer, "path"), root.path(), "path",
           "the prefab instance has no object \"" + rel + "\"");
    applyProperties(*target, o, scope, pointer, true);
    if (auto it = o.find("components"); it != o.end())
      buildComponents(*target, *it, scope, join(pointer, "components"), true);
    if (auto it = o.find("children"); it != o.end())
      buildChildren(*target, *it, scope, join(pointer, "children"));
  }

  World& world_;
  const SceneLoadOptions& options_;
  std::vector<std::string> prefabStack_;
  std::map<std::string, SceneDocumentPtr> prefabs_;
};

}  // namespace

SceneParseResult parseSceneText(std::string_view text, std::string fileName) {
  return parseOwned(std::string(text), std::move(fileName));
}

SceneParseResult readSceneFile(const std::string& path) {
  SceneParseResult r;
  std::error_code ec;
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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.error = fileError(path, 0, "cannot be opened");
    return r;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return parseOwned(ss.str(), path);
}

SceneLoadResult buildScene(World& world, const SceneDocument& document,
                           const SceneLoadOptions& options) {
  SceneLoadResult result;
  Builder b(world, options);
  try {
    b.build(document);
  } catch (Failure& f) {
    if (f.doc) f.error.line = lineOfPointer(f.doc->text, f.pointer);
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
  if (options.activate) activateScene(result);
  return result;
}

void activateScene(const SceneLoadResult& result) {
  // Every root of the file is active before the first callback runs, as in a scene that opens
  // whole; the callbacks then run root by root in file order.
  std::vector<GameObject*> active;
  for (size_t i = 0; i < result.roots.size(); ++i)
    if (result.rootActive[i]) active.push_back(result.roots[i]);
  if (!active.empty()) active.front()->world().activateTogether(active);
}

SceneLoadResult loadSceneFile(World& world, const std::string& path,
                              const SceneLoadOptions& options) {
  SceneParseResult parsed = readSceneFile(path);
  if (parsed.error) {
    SceneLoadResult r;
    r.error = std::move(parsed.error);
    return r;
  }
  return buildScene(world, *parsed.document, options);
}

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
