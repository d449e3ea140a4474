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
  GameObject* object = nullptr;        // Object: nullptr is an unset reference
  eng::Component* component = nullptr;  // Component: nullptr is an unset reference
  std::vector<FieldValue> list;
  std::vector<std::pair<std::string, FieldValue>> members;  // Struct, in declared order

  static FieldValue none() { return {}; }
  static FieldValue ofBool(bool x) { FieldValue r; r.kind = Kind::Bool; r.b = x; return r; }
  static FieldValue ofInt(long long x) { FieldValue r; r.kind = Kind::Int; r.i = x; return r; }
  static FieldValue ofFloat(double x) { FieldValue r; r.kind = Kind::Float; r.f = x; return r; }
  static FieldValue ofText(std::string x) {
    FieldValue r;
    r.kind = Kind::Text;
    r.text = std::move(x);
    return r;
  }
  static FieldValue ofVec3(eng::Vec3 x) { FieldValue r; r.kind = Kind::Vec3; r.v = x; return r; }
  static FieldValue ofObject(GameObject* o) {
    FieldValue r;
    r.kind = Kind::Object;
    r.object = o;
    return r;
  }
  static FieldValue ofComponent(eng::Component* c) {
    FieldValue r;
    r.kind = Kind::Component;
    r.component = c;
    return r;
  }
  static FieldValue ofList(std::vector<FieldValue> l) {
    FieldValue r;
    r.kind = Kind::List;
    r.list = std::move(l);
    return r;
  }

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

const char* kindName(FieldValue::Kind kind);

}  // namespace eng
