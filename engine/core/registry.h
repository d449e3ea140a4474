// The component type registry.
//
// Every component type is registered once with its name, its fields (name, type, member), its
// operations (name, member function taking nothing or one int, float, bool or text), the checks it
// declares for the scene validator, and its class-level fields with their initial values. Scene
// files, button bindings, delayed calls, messages and the play-test runner all reach components
// through this registry, by name.
//
// Registering a type, in its .cpp file:
//
//   ENG_COMPONENT(TimeController) {
//     t.field("timeTM", &TimeController::timeTM);
//     t.op("starton_failtime", &TimeController::starton_failtime);
//     t.staticField("isGamePaused", &TimeController::isGamePaused);
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_callbacks.h"
#include "engine/core/handle.h"
#include "engine/core/value.h"

namespace eng {

class Component;
class GameObject;

// ---- field types -------------------------------------------------------------------------------

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, long long>> members;
  // Member name of a value, or "" when the value has no name.
  std::string nameOf(long long value) const;
  // Value of a member name; false when there is no such member.
  bool valueOf(const std::string& member, long long& out) const;
};

// Declares an enum's members for fields of that type:
//   template <> struct eng::EnumTraits<AdType> { static const EnumInfo& info(); };
template <class E>
struct EnumTraits;

struct StructFieldInfo;

struct FieldType {
  enum class Kind { Int, Float, Bool, Text, Vec3, Enum, Object, Component, List, Struct };
  Kind kind = Kind::Int;
  // List: the element type.
  const FieldType* element = nullptr;
  // Component: the required C++ type, and the check that a component is one.
  std::type_index componentCpp = typeid(void);
  std::function<bool(Component*)> acceptsComponent;
  // Component: the required type's registered name (resolved when asked, since types register
  // in any order).
  std::string componentTypeName() const;
  // Enum: names and values.
  const EnumInfo* enumInfo = nullptr;
  // Struct: the member fields in declared order.
  const std::vector<StructFieldInfo>* structFields = nullptr;
  std::string structName;

  // "int", "float", "list<ref<Image>>", ...
  std::string describe() const;
};

// A member of a struct-valued field (e.g. a button binding, a record of ids).
struct StructFieldInfo {
  std::string name;
  const FieldType* type;
  std::function<void(void*, const FieldValue&)> set;
  std::function<FieldValue(const void*)> get;
};

// Thrown by field setters when a value does not fit the field's type.
class FieldTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T, class = void>
struct FieldTraits;  // specialised below for every supported member type

// Struct fields: specialise StructTraits<T> with `static const char* name()` and
// `static void describe(StructBuilder<T>&)`.
template <class T>
struct StructTraits;

template <class S>
class StructBuilder {
 public:
  explicit StructBuilder(std::vector<StructFieldInfo>& out) : out_(out) {}
  template <class M>
  StructBuilder& field(std::string name, M S::*member) {
    out_.push_back(StructFieldInfo{
        std::move(name), &FieldTraits<M>::type(),
        [member](void* s, const FieldValue& v) {
          FieldTraits<M>::set(static_cast<S*>(s)->*member, v);
        },
        [member](const void* s) { return FieldTraits<M>::get(static_cast<const S*>(s)->*member); }});
    return *this;
  }

 private:
  std::vector<StructFieldInfo>& out_;
};

namespace detail {
const FieldType& simpleType(FieldType::Kind kind);
[[noreturn]] void wrongKind(const FieldType& want, const FieldValue& got);
}  // namespace detail

template <>
struct FieldTraits<int> {
  static const FieldType& type() { return detail::simpleType(FieldType::Kind::Int); }
  static void set(int& m, const FieldValue& v);
  static FieldValue get(const int& m) { return FieldValue::ofInt(m); }
};
template <>
struct FieldTraits<float> {
  static const FieldType& type() { return detail::simpleType(FieldType::Kind::Float); }
  static void set(float& m, const FieldValue& v);
  static FieldValue get(const float& m) { return FieldValue::ofFloat(m); }
};
template <>
struct FieldTraits<bool> {
  static const FieldType& type() { return detail::simpleType(FieldType::Kind::Bool); }
  static void set(bool& m, const FieldValue& v);
  static FieldValue get(const bool& m) { return FieldValue::ofBool(m); }
};
template <>
struct FieldTraits<std::string> {
  static const FieldType& type() { return detail::simpleType(FieldType::Kind::Text); }
  static void set(std::string& m, const FieldValue& v);
  static FieldValue get(const std::string& m) { return FieldValue::ofText(m); }
};
template <>
struct FieldTraits<Vec3> {
  static const FieldType& type() { return detail::simpleType(FieldType::Kind::Vec3); }
  static void set(Vec3& m, const FieldValue& v);
  static FieldValue get(const Vec3& m) { return FieldValue::ofVec3(m); }
};
template <>
struct FieldTraits<Handle<GameObject>> {
  static const FieldType& type() { return detail::simpleType(FieldType::Kind::Object); }
  static void set(Handle<GameObject>& m, const FieldValue& v);
  static FieldValue get(const Handle<GameObject>& m) { return FieldValue::ofObject(m.get()); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const FieldType& type() {
    static const FieldType t = [] {
      FieldType r;
      r.kind = FieldType::Kind::Enum;
      r.enumInfo = &EnumTraits<E>::info();
      return r;
    }();
    return t;
  }
  static void set(E& m, const FieldValue& v) {
    long long value = 0;
    if (v.kind == FieldValue::Kind::Text) {
      if (!EnumTraits<E>::info().valueOf(v.text, value))
        throw FieldTypeError("\"" + v.text + "\" is not a member of " +
                             EnumTraits<E>::info().name);
    } else if (v.kind == FieldValue::Kind::Int) {
      value = v.i;
    } else {
      detail::wrongKind(type(), v);
    }
    m = static_cast<E>(value);
  }
  static FieldValue get(const E& m) {
    return FieldValue::ofText(EnumTraits<E>::info().nameOf(static_cast<long long>(m)));
  }
};

template <class C>
struct FieldTraits<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static const FieldType& type() {
    static const FieldType t = [] {
      FieldType r;
      r.kind = FieldType::Kind::Component;
      r.componentCpp = typeid(C);
      r.acceptsComponent = [](Component* c) { return c == nullptr || dynamic_cast<C*>(c); };
      return r;
    }();
    return t;
  }
  static void set(Handle<C>& m, const FieldValue& v) {
    if (v.kind == FieldValue::Kind::None) {
      m.reset();
      return;
    }
    if (v.kind != FieldValue::Kind::Component) detail::wrongKind(type(), v);
    C* c = v.component ? dynamic_cast<C*>(v.component) : nullptr;
    if (v.component && !c)
      throw FieldTypeError("the component is not a " + type().componentTypeName());
    m = Handle<C>(c);
  }
  static FieldValue get(const Handle<C>& m) { return FieldValue::ofComponent(m.get()); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static const FieldType& type() {
    static const FieldType t = [] {
      FieldType r;
      r.kind = FieldType::Kind::List;
      r.element = &FieldTraits<T>::type();
      return r;
    }();
    return t;
  }
  static void set(std::vector<T>& m, const FieldValue& v) {
    if (v.kind != FieldValue::Kind::List) detail::wrongKind(type(), v);
    std::vector<T> out(v.list.size());
    for (size_t i = 0; i < v.list.size(); ++i) FieldTraits<T>::set(out[i], v.list[i]);
    m = std::move(out);
  }
  static FieldValue get(const std::vector<T>& m) {
    std::vector<FieldValue> l;
    l.reserve(m.size());
    for (const auto& e : m) l.push_back(FieldTraits<T>::get(e));
    return FieldValue::ofList(std::move(l));
  }
};

template <class S>
struct FieldTraits<S, std::void_t<decltype(StructTraits<S>::name())>> {
  static const std::vector<StructFieldInfo>& members() {
    static const std::vector<StructFieldInfo> m = [] {
      std::vector<StructFieldInfo> out;
      StructBuilder<S> b(out);
      StructTraits<S>::describe(b);
      return out;
    }();
    return m;
  }
  static const FieldType& type() {
    static const FieldType t = [] {
      FieldType r;
      r.kind = FieldType::Kind::Struct;
      r.structFields = &members();
      r.structName = StructTraits<S>::name();
      return r;
    }();
    return t;
  }
  static void set(S& m, const FieldValue& v) {
    if (v.kind != FieldValue::Kind::Struct) detail::wrongKind(type(), v);
    for (const auto& [name, val] : v.members) {
      bool found = false;
      for (const auto& f : members())
        if (f.name == name) {
          f.set(&m, val);
          found = true;
        }
      if (!found) throw FieldTypeError(type().structName + " has no member \"" + name + "\"");
    }
  }
  static FieldValue get(const S& m) {
    FieldValue r;
    r.kind = FieldValue::Kind::Struct;
    for (const auto& f : members()) r.members.emplace_back(f.name, f.get(&m));
    return r;
  }
};

// ---- fields, operations, class-level fields, checks ---------------------------------------------

struct FieldInfo {
  std::string name;
  const FieldType* type;
  std::function<void(Component&, const FieldValue&)> set;  // throws FieldTypeError
  std::function<FieldValue(const Component&)> get;
};

struct OperationInfo {
  enum class Arg { None, Int, Float, Bool, Text };
  std::string name;
  Arg arg = Arg::None;
  // Runs the operation; an argument of the wrong kind throws std::invalid_argument.
  std::function<void(Component&, const FieldValue&)> call;
};

struct StaticFieldInfo {
  std::string owner;  // the class's registered name
  std::string name;
  const FieldType* type;
  std::function<void(const FieldValue&)> set;
  std::function<FieldValue()> get;
  std::function<void()> reset;  // back to the value it had when the registry was first used
};

// What the validator collects from a component's checks.
class CheckReport {
 public:
  // Records a problem with `field` of the component being checked.
  void fail(const std::string& field, const std::string& message);
  // Common checks. Each records a failure and returns false when the condition does not hold.
  bool require(const std::string& field, bool isSet);
  bool atLeast(const std::string& field, size_t size, size_t minimum, const std::string& why = "");
  void warn(const std::string& field, const std::string& message);

  struct Entry {
    bool warning;
    std::string field;
    std::string message;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  bool ok() const;

 private:
  std::vector<Entry> entries_;
};

class ComponentType {
 public:
  const std::string& name() const { return name_; }
  // The layer that registered the type ("game" for the game's own components; empty for the
  // engine's and the packages'), from ENG_COMPONENT_MODULE where the type is registered.
  const std::string& module() const { return module_; }
  std::type_index cppType() const { return cppType_; }
  bool instantiable() const { return static_cast<bool>(factory_); }
  std::unique_ptr<Component> create() const;

  // Lookups include the fields and operations of registered base types.
  const FieldInfo* field(std::string_view name) const;
  const OperationInfo* operation(std::string_view name) const;
  std::vector<const FieldInfo*> allFields() const;  // base fields first, in declared order
  std::vector<const OperationInfo*> allOperations() const;
  const std::vector<StaticFieldInfo>& staticFields() const { return statics_; }
  const std::vector<std::type_index>& bases() const { return bases_; }
  const ComponentType* baseType() const;
  bool isA(std::type_index t) const;
  // Runs the declared checks (and those of the bases).
  void check(const Component& c, CheckReport& report) const;
  // The per-frame callbacks (FrameCallbacks bits) the type overrides.
  std::uint8_t frameCallbacks() const { return frameCallbacks_; }

 private:
  friend class TypeRegistry;
  template <class T>
  friend class TypeBuilder;
  ComponentType(std::string name, std::type_index t) : name_(std::move(name)), cppType_(t) {}

  std::string name_;
  std::string module_;
  std::type_index cppType_;
  std::function<std::unique_ptr<Component>()> factory_;
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> ops_;
  std::vector<StaticFieldInfo> statics_;
  std::vector<std::function<void(const Component&, CheckReport&)>> checks_;
  std::vector<std::type_index> bases_;  // direct base first, then its bases
  std::uint8_t frameCallbacks_ = kCallsBoth;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  // The process-wide registry that registrars fill at static initialisation.
  static TypeRegistry& global();

  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(std::type_index t) const;
  template <class T>
  const ComponentType* find() const {
    return find(std::type_index(typeid(T)));
  }
  std::vector<const ComponentType*> all() const;

  // Class-level fields of every type.
  const StaticFieldInfo* staticField(std::string_view owner, std::string_view name) const;
  std::vector<const StaticFieldInfo*> allStaticFields() const;
  // Gives every class-level field the value it had at start-up (a "fresh process").
  void resetStatics() const;

  // Used by ENG_COMPONENT; describes the type at once.
  template <class T>
  void add(const char* name, void (*describe)(TypeBuilder<T>&), const char* module = "");

 private:
  ComponentType& addType(std::string name, std::type_index t);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : type_(t) {}

  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    type_.fields_.push_back(FieldInfo{
        std::move(name), &FieldTraits<M>::type(),
        [member](Component& c, const FieldValue& v) {
          FieldTraits<M>::set(static_cast<T&>(c).*member, v);
        },
        [member](const Component& c) { return FieldTraits<M>::get(static_cast<const T&>(c).*member); }});
    return *this;
  }

  TypeBuilder& op(std::string name, void (T::*fn)()) {
    type_.ops_.push_back({std::move(name), OperationInfo::Arg::None,
                          [fn](Component& c, const FieldValue&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(int)) {
    type_.ops_.push_back({std::move(name), OperationInfo::Arg::Int,
                          [fn](Component& c, const FieldValue& v) {
                            (static_cast<T&>(c).*fn)(static_cast<int>(v.asInt()));
                          }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(float)) {
    type_.ops_.push_back({std::move(name), OperationInfo::Arg::Float,
                          [fn](Component& c, const FieldValue& v) {
                            (static_cast<T&>(c).*fn)(static_cast<float>(v.asFloat()));
                          }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(bool)) {
    type_.ops_.push_back({std::move(name), OperationInfo::Arg::Bool,
                          [fn](Component& c, const FieldValue& v) {
                            (static_cast<T&>(c).*fn)(v.asBool());
                          }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
    type_.ops_.push_back({std::move(name), OperationInfo::Arg::Text,
                          [fn](Component& c, const FieldValue& v) {
                            (static_cast<T&>(c).*fn)(v.asText());
                          }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(std::string)) {
    type_.ops_.push_back({std::move(name), OperationInfo::Arg::Text,
                          [fn](Component& c, const FieldValue& v) {
                            (static_cast<T&>(c).*fn)(v.asText());
                          }});
    return *this;
  }

  // A class-level field; its value now is the "fresh process" value that resetStatics restores.
  template <class M>
  TypeBuilder& staticField(std::string name, M* variable) {
    M initial = *variable;
    type_.statics_.push_back(StaticFieldInfo{
        type_.name_, std::move(name), &FieldTraits<M>::type(),
        [variable](const FieldValue& v) { FieldTraits<M>::set(*variable, v); },
        [variable]() { return FieldTraits<M>::get(*variable); },
        [variable, initial]() { *variable = initial; }});
    return *this;
  }

  // A registered base type: its fields and operations are this type's too, and lookups by the
  // base type find this one.
  template <class B>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<B, T>);
    type_.bases_.push_back(std::type_index(typeid(B)));
    return *this;
  }

  // A check for the scene validator.
  TypeBuilder& check(std::function<void(const T&, CheckReport&)> fn) {
    type_.checks_.push_back(
        [fn = std::move(fn)](const Component& c, CheckReport& r) { fn(static_cast<const T&>(c), r); });
    return *this;
  }

 private:
  ComponentType& type_;
};

template <class T>
void TypeRegistry::add(const char* name, void (*describe)(TypeBuilder<T>&), const char* module) {
  ComponentType& t = addType(name, std::type_index(typeid(T)));
  t.module_ = module;
  t.frameCallbacks_ = frameCallbacksOf<T>();
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    t.factory_ = [] { return std::unique_ptr<Component>(new T()); };
  TypeBuilder<T> b(t);
  describe(b);
}

template <class T>
struct Registrar {
  Registrar(const char* name, void (*describe)(TypeBuilder<T>&), const char* module = "") {
    TypeRegistry::global().add<T>(name, describe, module);
  }
};

}  // namespace eng

#define ENG_CONCAT_INNER(a, b) a##b
#define ENG_CONCAT(a, b) ENG_CONCAT_INNER(a, b)

// Registers component type T under its own name; the block that follows describes it with `t`.
// A layer names itself by defining ENG_COMPONENT_MODULE for its sources (the game does).
#ifndef ENG_COMPONENT_MODULE
#define ENG_COMPONENT_MODULE ""
#endif
#define ENG_COMPONENT(T) ENG_COMPONENT_NAMED(T, #T)
#define ENG_COMPONENT_NAMED(T, NAME) ENG_COMPONENT_IMPL(T, NAME, __COUNTER__)
#define ENG_COMPONENT_IMPL(T, NAME, N)                                                       \
  static void ENG_CONCAT(engDescribe_, N)(::eng::TypeBuilder<T> & t);                      \
  static const ::eng::Registrar<T> ENG_CONCAT(engRegistrar_, N)(                           \
      NAME, &ENG_CONCAT(engDescribe_, N), ENG_COMPONENT_MODULE);                           \
  static void ENG_CONCAT(engDescribe_, N)([[maybe_unused]] ::eng::TypeBuilder<T> & t)
