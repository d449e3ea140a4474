// FieldValue: the engine's dynamic value, used wherever a component's field or an operation's
// argument crosses a text or data boundary (scene files, button bindings, delayed calls, messages,
// the play-test runner). Enums travel as their member name in `text`.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class GameObject;
class Component;

struct FieldValue {
  enum class Kind { None, Bool, Int, Float, Text, Vec3, Object, Component, List, Struct };

  Kind kind = Kind::None;
  bool b = false;
  long long i = 0;
  double f = 0;
  std::string text;
  eng::Vec3 v;
  GameObject* object = nullptr;         // Object: nullptr is an unset reference
  eng::Component* component = nullptr;  // Component: nullptr is an unset reference
  std::vector<FieldValue> list;
  // Struct: name and value of each member, in declared order. (A named pair rather than
  // std::pair, which some compilers cannot instantiate inside FieldValue's own definition.)
  struct Member;
  std::vector<Member> members;

  // Defined below, where Member is complete.
  static FieldValue none();
  static FieldValue ofBool(bool x);
  static FieldValue ofInt(long long x);
  static FieldValue ofFloat(double x);
  static FieldValue ofText(std::string x);
  static FieldValue ofVec3(eng::Vec3 x);
  static FieldValue ofObject(GameObject* o);
  static FieldValue ofComponent(eng::Component* c);
  static FieldValue ofList(std::vector<FieldValue> l);

  bool isNone() const { return kind == Kind::None; }
  // Numeric reads accept Int, Float and Bool; they throw std::invalid_argument otherwise.
  long long asInt() const;
  double asFloat() const;
  bool asBool() const;
  const std::string& asText() const;

  // Text form for messages and the play-test runner: numbers as the engine formats them, texts
  // as they are, references as the target's path or "null", lists as "[a, b]".
  std::string toText() const;
  // A member of a Struct value, or nullptr.
  const FieldValue* member(const std::string& name) const;
};

struct FieldValue::Member {
  std::string first;
  FieldValue second;
  Member(std::string name, FieldValue value) : first(std::move(name)), second(std::move(value)) {}
};

inline FieldValue FieldValue::none() {
  return FieldValue();
}
inline FieldValue FieldValue::ofBool(bool x) {
  FieldValue r;
  r.kind = Kind::Bool;
  r.b = x;
  return r;
}
inline FieldValue FieldValue::ofInt(long long x) {
  FieldValue r;
  r.kind = Kind::Int;
  r.i = x;
  return r;
}
inline FieldValue FieldValue::ofFloat(double x) {
  FieldValue r;
  r.kind = Kind::Float;
  r.f = x;
  return r;
}
inline FieldValue FieldValue::ofText(std::string x) {
  FieldValue r;
  r.kind = Kind::Text;
  r.text = std::move(x);
  return r;
}
inline FieldValue FieldValue::ofVec3(eng::Vec3 x) {
  FieldValue r;
  r.kind = Kind::Vec3;
  r.v = x;
  return r;
}
inline FieldValue FieldValue::ofObject(GameObject* o) {
  FieldValue r;
  r.kind = Kind::Object;
  r.object = o;
  return r;
}
inline FieldValue FieldValue::ofComponent(eng::Component* c) {
  FieldValue r;
  r.kind = Kind::Component;
  r.component = c;
  return r;
}
inline FieldValue FieldValue::ofList(std::vector<FieldValue> l) {
  FieldValue r;
  r.kind = Kind::List;
  r.list = std::move(l);
  return r;
}

const char* kindName(FieldValue::Kind kind);

}  // namespace eng
