/*
 * Runs the operations bound to UI controls and checks such bindings without running them.
 * runBindings takes each binding from target object to component to operation, converts the
 * argument with convert, and calls through the world; a binding that fails at one of these steps
 * is logged and skipped. checkBindings follows the same names without calling anything and writes
 * what it can't find to a report. FieldTraits decides which kinds of value an argument may hold in
 * the first place.
 */
#include "engine/ui/ui_binding.h"

#include <charconv>
#include <optional>

#include "engine/core/number_format.h"
#include "engine/core/world.h"

namespace eng {

void FieldTraits<BindingArgument>::set(BindingArgument& m, const FieldValue& v) {
  switch (v.kind) {
    case FieldValue::Kind::None:
    case FieldValue::Kind::Bool:
    case FieldValue::Kind::Int:
    case FieldValue::Kind::Float:
    case FieldValue::Kind::Text:
      // Kept in its own kind, because conversion waits until runBindings has found the operation
      // and knows what it takes.
      m.value = v;
      return;
    default:
      detail::wrongKind(type(), v);
  }
}

namespace {

std::optional<long long> parseInt(const std::string& s) {
  long long out = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars stops at the first character it can't use, so the end test refuses trailing text:
  // "12px" reads 12 but gives nullopt.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return out;
}

std::optional<double> parseFloat(const std::string& s) {
  double out = 0;
  auto [end, ec] = eng::readNumber(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return out;
}

// The argument converted to what the operation takes; nullopt when it does not fit.
std::optional<FieldValue> convert(OperationInfo::Arg want, const FieldValue& authored,
                                  const FieldValue* eventValue) {
  // An authored argument wins over the event value, even on a value change.
  const FieldValue& a = authored.isNone() && eventValue ? *eventValue : authored;
  using K = FieldValue::Kind;
  switch (want) {
    case OperationInfo::Arg::None:
      return FieldValue{};
    case OperationInfo::Arg::Int:
      if (a.kind == K::Int || a.kind == K::Bool) return FieldValue::ofInt(a.asInt());
      // The round trip through an integer accepts 3.0 as 3 and refuses 3.5.
      if (a.kind == K::Float && a.f == static_cast<double>(static_cast<long long>(a.f)))
        return FieldValue::ofInt(static_cast<long long>(a.f));
      if (a.kind == K::Text)
        if (auto i = parseInt(a.text)) return FieldValue::ofInt(*i);
      if (a.kind == K::None) return FieldValue::ofInt(0);
      return std::nullopt;
    case OperationInfo::Arg::Float:
      // Unlike the int case, a boolean does not fit.
      if (a.kind == K::Int || a.kind == K::Float) return FieldValue::ofFloat(a.asFloat());
      if (a.kind == K::Text)
        if (auto f = parseFloat(a.text)) return FieldValue::ofFloat(*f);
      if (a.kind == K::None) return FieldValue::ofFloat(0);
      return std::nullopt;
    case OperationInfo::Arg::Bool:
      if (a.kind == K::Bool) return a;
      // Only 0 and 1 pass as booleans; 2 is refused rather than read as true.
      if (a.kind == K::Int && (a.i == 0 || a.i == 1)) return FieldValue::ofBool(a.i == 1);
      if (a.kind == K::Text && (a.text == "true" || a.text == "false"))
        return FieldValue::ofBool(a.text == "true");
      if (a.kind == K::None) return FieldValue::ofBool(false);
      return std::nullopt;
    case OperationInfo::Arg::Text:
      if (a.kind == K::Text) return a;
      if (a.kind == K::None) return FieldValue::ofText("");
      // Other kinds always fit as text, so a slider's new value can feed a text operation.
      return FieldValue::ofText(a.toText());
  }
  return std::nullopt;
}

}  // namespace

void runBindings(World& world, const std::vector<UiBinding>& bindings, const FieldValue* eventValue,
                 std::string_view source) {
  // A copy: an operation may change the control's own bindings.
  const std::vector<UiBinding> list = bindings;
  for (size_t i = 0; i < list.size(); ++i) {
    const UiBinding& b = list[i];
    std::string where = std::string(source) + ": binding " + std::to_string(i) + " (" +
                        b.component + "." + b.operation + ")";
    GameObject* target = b.target.get();
    if (!target) {
      world.console().error(where + ": the target object is missing");
      continue;
    }
    // Looked up afresh for each binding, as an earlier operation could have changed the object.
    Component* c = target->getComponent(b.component);
    if (!c) {
      world.console().error(where + ": " + target->path() + " has no " + b.component);
      continue;
    }
    const OperationInfo* op = c->type() ? c->type()->operation(b.operation) : nullptr;
    if (!op) {
      world.console().error(where + ": " + b.component + " has no operation \"" + b.operation +
                            "\"");
      continue;
    }
    std::optional<FieldValue> arg = convert(op->arg, b.argument.value, eventValue);
    if (!arg) {
      world.console().error(where + ": the argument " + b.argument.value.toText() +
                            " does not fit the operation");
      continue;
    }
    world.callOperation(*c, b.operation, *arg);
  }
}

// Checks names only; whether an argument converts shows up first when the binding runs.
void checkBindings(const std::vector<UiBinding>& bindings, const std::string& field,
                   CheckReport& report) {
  for (size_t i = 0; i < bindings.size(); ++i) {
    const UiBinding& b = bindings[i];
    const std::string at = field + "[" + std::to_string(i) + "]";
    GameObject* target = b.target.get();
    if (!target) {
      report.fail(at + ".target", "is not set");
      continue;
    }
    const ComponentType* type = TypeRegistry::global().find(b.component);
    if (!type) {
      report.fail(at + ".component", "\"" + b.component + "\" is not a component type");
      continue;
    }
    // No continue here: the type is known, so a missing component and a missing operation can both
    // be reported for one binding.
    if (!target->getComponent(b.component))
      report.fail(at + ".component", "\"" + target->path() + "\" has no " + b.component);
    if (!type->operation(b.operation))
      report.fail(at + ".operation", b.component + " has no operation \"" + b.operation + "\"");
  }
}

}  // namespace eng
