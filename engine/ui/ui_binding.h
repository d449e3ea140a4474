// Bound operations of UI controls: what a button press or a value change runs.
//
// A binding names a target object, a component type on it (a registered name, or a base type's)
// and one of that component's operations, with an optional argument as the scene authored it
// (text, integer, number or boolean). The argument is converted to what the operation takes
// ("2" reaches an int operation as 2); an operation that takes a number and has no authored
// argument receives the control's new value on value changes.
//
// Scene files author a binding as
//   {"target": "Canvas/Menu", "component": "MainMenu_Manager", "operation": "ModeSelection",
//    "argument": 2}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/core/value.h"

namespace eng {

class World;
class GameObject;

// A binding's authored argument: none, or a boolean, integer, number or text.
struct BindingArgument {
  FieldValue value;

  BindingArgument() = default;
  BindingArgument(FieldValue v) : value(std::move(v)) {}  // NOLINT: a value is an argument
  bool empty() const { return value.isNone(); }
};

template <>
struct FieldTraits<BindingArgument> {
  // Described as text; numbers and booleans are accepted too and kept as they are.
  static const FieldType& type() { return FieldTraits<std::string>::type(); }
  static void set(BindingArgument& m, const FieldValue& v);
  static FieldValue get(const BindingArgument& m) { return m.value; }
};

struct UiBinding;
class CheckReport;
// Validator check for a list of bindings: each names a target object that carries the named
// component type, and that type has the named operation.
void checkBindings(const std::vector<UiBinding>& bindings, const std::string& field,
                   CheckReport& report);

struct UiBinding {
  Handle<GameObject> target;
  std::string component;
  std::string operation;
  BindingArgument argument;
};

template <>
struct StructTraits<UiBinding> {
  static const char* name() { return "Binding"; }
  static void describe(StructBuilder<UiBinding>& b) {
    b.field("target", &UiBinding::target)
        .field("component", &UiBinding::component)
        .field("operation", &UiBinding::operation)
        .field("argument", &UiBinding::argument);
  }
};

// Runs `bindings` in order. Each runs inside the exception boundary, so a binding that throws,
// or one that names a missing target, component or operation (a console error line), does not
// stop the ones after it. `eventValue` (may be null) is the value a value change passes on.
// `source` names the control in console lines.
void runBindings(World& world, const std::vector<UiBinding>& bindings, const FieldValue* eventValue,
                 std::string_view source);

}  // namespace eng
