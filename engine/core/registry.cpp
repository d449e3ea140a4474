/*
 * Moves loosely typed values into component members and answers questions about registered
 * component types. Setters check the kind of a FieldValue and throw FieldTypeError on a mismatch
 * before they touch the member. Types are owned by name in one process-wide registry, with a
 * second index by C++ type. Questions about fields, operations and checks climb from a type to its
 * base through that registry, so a base must be registered by the time they are asked.
 */
#include "engine/core/registry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace eng {

// When two members share a value, the first one declared gives the name.
std::string EnumInfo::nameOf(long long value) const {
  for (const auto& [n, v] : members)
    if (v == value) return n;
  return "";
}

// Leaves `out` untouched when the member is not found.
bool EnumInfo::valueOf(const std::string& member, long long& out) const {
  for (const auto& [n, v] : members)
    if (n == member) {
      out = v;
      return true;
    }
  return false;
}

std::string FieldType::componentTypeName() const {
  // An unregistered type falls back to the general word, so error messages can still be built.
  if (const ComponentType* t = TypeRegistry::global().find(componentCpp)) return t->name();
  return "Component";
}

std::string FieldType::describe() const {
  switch (kind) {
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::Bool: return "bool";
    case Kind::Text: return "text";
    case Kind::Vec3: return "vector";
    case Kind::Enum: return "enum " + (enumInfo ? enumInfo->name : std::string("?"));
    case Kind::Object: return "object reference";
    case Kind::Component: return "reference to " + componentTypeName();
    // Recurses through nested lists: a list of lists of int reads "list of list of int".
    case Kind::List: return "list of " + (element ? element->describe() : std::string("?"));
    case Kind::Struct: return "record " + structName;
  }
  return "?";
}

namespace detail {

// The table is indexed by the enum's number, so its order must match Kind. The Enum entry holds
// the place that puts Object at index 6. Component, List and Struct have no entry and must not be
// asked for.
const FieldType& simpleType(FieldType::Kind kind) {
  static const FieldType types[] = {
      {FieldType::Kind::Int}, {FieldType::Kind::Float}, {FieldType::Kind::Bool},
      {FieldType::Kind::Text}, {FieldType::Kind::Vec3}, {FieldType::Kind::Enum},
      {FieldType::Kind::Object}};
  return types[static_cast<int>(kind)];
}

void wrongKind(const FieldType& want, const FieldValue& got) {
  throw FieldTypeError("expected " + want.describe() + ", got " + kindName(got.kind));
}

}  // namespace detail

void FieldTraits<int>::set(int& m, const FieldValue& v) {
  if (v.kind != FieldValue::Kind::Int) detail::wrongKind(type(), v);
  // Checked before the cast, which would otherwise silently change a value too large for int.
  if (v.i < std::numeric_limits<int>::min() || v.i > std::numeric_limits<int>::max())
    throw FieldTypeError("integer " + std::to_string(v.i) + " is out of range");
  m = static_cast<int>(v.i);
}

// Whole numbers are accepted as well, so 3 can be given for 3.0; the int setter does not take
// floats in return.
void FieldTraits<float>::set(float& m, const FieldValue& v) {
  if (v.kind == FieldValue::Kind::Float)
    m = static_cast<float>(v.f);
  else if (v.kind == FieldValue::Kind::Int)
    m = static_cast<float>(v.i);
  else
    detail::wrongKind(type(), v);
}

void FieldTraits<bool>::set(bool& m, const FieldValue& v) {
  if (v.kind != FieldValue::Kind::Bool) detail::wrongKind(type(), v);
  m = v.b;
}

void FieldTraits<std::string>::set(std::string& m, const FieldValue& v) {
  if (v.kind != FieldValue::Kind::Text) detail::wrongKind(type(), v);
  m = v.text;
}

void FieldTraits<Vec3>::set(Vec3& m, const FieldValue& v) {
  if (v.kind != FieldValue::Kind::Vec3) detail::wrongKind(type(), v);
  m = v.v;
}

void FieldTraits<Handle<GameObject>>::set(Handle<GameObject>& m, const FieldValue& v) {
  // None clears the reference, while any other kind except Object is refused.
  if (v.kind == FieldValue::Kind::None) {
    m.reset();
    return;
  }
  if (v.kind != FieldValue::Kind::Object) detail::wrongKind(type(), v);
  m = Handle<GameObject>(v.object);
}

// ---- checks ----

void CheckReport::fail(const std::string& field, const std::string& message) {
  entries_.push_back({false, field, message});
}

void CheckReport::warn(const std::string& field, const std::string& message) {
  entries_.push_back({true, field, message});
}

// Hands the condition back, so a check can stop before it uses a field that is not set.
bool CheckReport::require(const std::string& field, bool isSet) {
  if (!isSet) fail(field, "is required but not set");
  return isSet;
}

bool CheckReport::atLeast(const std::string& field, size_t size, size_t minimum,
                          const std::string& why) {
  if (size >= minimum) return true;
  // With size 1, minimum 3 and why "one per lane", the message is "has 1 entries, needs at least 3
  // (one per lane)".
  std::string m = "has " + std::to_string(size) + " entries, needs at least " +
                  std::to_string(minimum);
  if (!why.empty()) m += " (" + why + ")";
  fail(field, m);
  return false;
}

// Warnings do not count against the result; one failure does.
bool CheckReport::ok() const {
  for (const auto& e : entries_)
    if (!e.warning) return false;
  return true;
}

// ---- types ----

std::unique_ptr<Component> ComponentType::create() const {
  // There is no factory for a type that is abstract or has no default constructor.
  if (!factory_) return nullptr;
  return factory_();
}

// Follows just the first listed base, and looks it up on each call because types register in any
// order. Null means there is no base or it is not registered.
const ComponentType* ComponentType::baseType() const {
  if (bases_.empty()) return nullptr;
  return TypeRegistry::global().find(bases_.front());
}

// The type's own fields are searched first, so a field hides one of the same name in its base.
const FieldInfo* ComponentType::field(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  if (const ComponentType* b = baseType()) return b->field(name);
  return nullptr;
}

const OperationInfo* ComponentType::operation(std::string_view name) const {
  for (const auto& o : ops_)
    if (o.name == name) return &o;
  if (const ComponentType* b = baseType()) return b->operation(name);
  return nullptr;
}

std::vector<const FieldInfo*> ComponentType::allFields() const {
  std::vector<const FieldInfo*> out;
  // The base's list, itself built this way, comes first. A field that hides a base field does not
  // replace it here: both are listed.
  if (const ComponentType* b = baseType()) out = b->allFields();
  for (const auto& f : fields_) out.push_back(&f);
  return out;
}

std::vector<const OperationInfo*> ComponentType::allOperations() const {
  std::vector<const OperationInfo*> out;
  if (const ComponentType* b = baseType()) out = b->allOperations();
  for (const auto& o : ops_) out.push_back(&o);
  return out;
}

// Listed bases match by C++ type even when they are not registered themselves; the climb through
// baseType() then covers the bases of the first one.
bool ComponentType::isA(std::type_index t) const {
  if (t == cppType_) return true;
  for (const auto& b : bases_)
    if (b == t) return true;
  if (const ComponentType* b = baseType()) return b->isA(t);
  return false;
}

void ComponentType::check(const Component& c, CheckReport& report) const {
  // Base checks run first, so their entries come before the type's own in the report.
  if (const ComponentType* b = baseType()) b->check(c, report);
  for (const auto& fn : checks_) fn(c, report);
}

TypeRegistry& TypeRegistry::global() {
  // Built on first use, so registrars in other source files can call this during static
  // initialisation, whatever order they run in.
  static TypeRegistry registry;
  return registry;
}

ComponentType& TypeRegistry::addType(std::string name, std::type_index t) {
  auto it = byName_.find(name);
  if (it != byName_.end()) {
    // Registering the same type again under its name returns the existing entry.
    if (it->second->cppType() == t) return *it->second;
    // Two types under one name: scene files and scripts could not tell them apart. This is a
    // programmer mistake found at start-up, before there is a console to report it on.
    std::fprintf(stderr, "fatal: two component types are registered as \"%s\"\n", name.c_str());
    std::abort();
  }
  // The constructor is private to the registry and its friends, so std::make_unique could not call
  // it. The name is copied here and moved only on the next line.
  auto* type = new ComponentType(name, t);
  byName_.emplace(std::move(name), std::unique_ptr<ComponentType>(type));
  // A plain pointer into the entry byName_ owns; it stays valid because the map holds the type
  // through a unique_ptr. A type registered under a second name is found here by its latest entry.
  byType_[t] = type;
  return *type;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

// Sorted by name, since it walks the ordered map, and so independent of registration order.
std::vector<const ComponentType*> TypeRegistry::all() const {
  std::vector<const ComponentType*> out;
  for (const auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

const StaticFieldInfo* TypeRegistry::staticField(std::string_view owner,
                                                 std::string_view name) const {
  const ComponentType* t = find(owner);
  if (!t) return nullptr;
  // Looks at the owner's own list only; unlike field(), it does not climb to the base.
  for (const auto& s : t->staticFields())
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<const StaticFieldInfo*> TypeRegistry::allStaticFields() const {
  std::vector<const StaticFieldInfo*> out;
  for (const auto& [n, t] : byName_)
    for (const auto& s : t->staticFields()) out.push_back(&s);
  return out;
}

// Can be const because each reset writes the class's own variable, from a copy of its value taken
// at registration, and changes nothing in the registry.
void TypeRegistry::resetStatics() const {
  for (const auto& [n, t] : byName_)
    for (const auto& s : t->staticFields()) s.reset();
}

}  // namespace eng
