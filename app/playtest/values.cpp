/*
 * Turns the words of a script line into typed values, and compares such values. parseValue settles
 * how many words the type may take and hands one text to parseText, which switches on the kind;
 * parseText and parseList call each other, so lists can nest. Object and component references are
 * looked up in the world while parsing, so their targets must exist by then. parseArgument reads
 * operation arguments without a world and so without references. Text that does not fit fails the
 * script instead of giving a default.
 */
#include "app/playtest/values.h"

#include <charconv>
#include <cmath>

#include "app/playtest/command_registry.h"
#include "engine/core/number_format.h"

namespace app::playtest {

namespace {

std::string joined(const std::vector<Word>& words) {
  std::string s;
  for (size_t i = 0; i < words.size(); ++i) s += (i ? " " : "") + words[i].text;
  return s;
}

// Text of nothing but spaces and tabs comes back empty.
std::string trim(std::string s) {
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The number must fill the whole text: "1.5x" stops early and is refused, as are empty text,
// infinity and NaN. On false, v may already have been changed.
bool readDouble(const std::string& t, double& v) {
  auto r = eng::readNumber(t.data(), t.data() + t.size(), v);
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

[[noreturn]] void wrong(const eng::FieldType& type, const std::string& text) {
  fail("\"" + text + "\" is not a value of type " + type.describe());
}

eng::FieldValue parseText(const eng::FieldType& type, const std::string& t, bool quoted,
                          eng::World& world);

eng::FieldValue parseList(const eng::FieldType& type, const std::string& all, eng::World& world) {
  std::string s = trim(all);
  // The size is tested first because front and back need a non-empty string.
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') wrong(type, all);
  s = trim(s.substr(1, s.size() - 2));
  std::vector<eng::FieldValue> items;
  // "[]" and "[ ]" give an empty list; without this test the last flush would parse one empty
  // item.
  if (!s.empty()) {
    int depth = 0;
    std::string item;
    auto flush = [&] {
      std::string t = trim(item);
      // Single quotes do for an item what quoting does for a whole word: in [null, 'null'] the
      // first is an empty reference, the second an object named null.
      bool quoted = t.size() >= 2 && t.front() == '\'' && t.back() == '\'';
      if (quoted) t = t.substr(1, t.size() - 2);
      items.push_back(parseText(*type.element, t, quoted, world));
      item.clear();
    };
    // Commas split only outside inner brackets: [(1, 2, 3), (4, 5, 6)] gives two items, since
    // depth is 1 at the commas within. The brackets stay in the item for parseText to strip.
    for (char c : s) {
      if (c == '(' || c == '[') ++depth;
      if (c == ')' || c == ']') --depth;
      if (c == ',' && depth == 0) {
        flush();
        continue;
      }
      item += c;
    }
    // The last item has no comma after it to end it.
    flush();
  }
  return eng::FieldValue::ofList(std::move(items));
}

eng::FieldValue parseText(const eng::FieldType& type, const std::string& t, bool quoted,
                          eng::World& world) {
  using K = eng::FieldType::Kind;
  switch (type.kind) {
    case K::Int: {
      long long v = 0;
      auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      // "12.5" stops at the point and a number too large for long long sets ec, so both are
      // refused.
      if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) wrong(type, t);
      return eng::FieldValue::ofInt(v);
    }
    case K::Float: {
      double v = 0;
      if (!readDouble(t, v)) wrong(type, t);
      return eng::FieldValue::ofFloat(v);
    }
    case K::Bool:
      if (t == "true") return eng::FieldValue::ofBool(true);
      if (t == "false") return eng::FieldValue::ofBool(false);
      wrong(type, t);
    case K::Text:
      return eng::FieldValue::ofText(t);
    case K::Vec3: {
      std::string s = trim(t);
      if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
      // With commas turned into spaces, "1 2 3", "1,2,3" and "(1, 2, 3)" all split the same way.
      for (char& c : s)
        if (c == ',') c = ' ';
      double v[3];
      size_t n = 0;
      size_t pos = 0;
      while (pos < s.size()) {
        size_t b = s.find_first_not_of(' ', pos);
        if (b == std::string::npos) break;
        size_t e = s.find(' ', b);
        if (e == std::string::npos) e = s.size();
        // The count is tested before the read, so a fourth number fails instead of being stored
        // past the end of v.
        if (n == 3 || !readDouble(s.substr(b, e - b), v[n])) wrong(type, t);
        ++n;
        pos = e;
      }
      if (n != 3) wrong(type, t);
      return eng::FieldValue::ofVec3(
          eng::Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])));
    }
    case K::Enum: {
      long long v = 0;
      // The number looked up here only proves that the member exists; the value returned holds the
      // name as text.
      if (!type.enumInfo->valueOf(t, v)) {
        std::string members;
        for (const auto& [name, value] : type.enumInfo->members)
          members += (members.empty() ? "" : "|") + name;
        fail("\"" + t + "\" is not a member of " + type.enumInfo->name + " (" + members + ")");
      }
      return eng::FieldValue::ofText(t);
    }
    case K::Object: {
      if (t == "null" && !quoted) return eng::FieldValue::ofObject(nullptr);
      eng::GameObject* o = world.findByPath(t);
      if (!o) failExpected("an object at \"" + t + "\"", "none");
      return eng::FieldValue::ofObject(o);
    }
    case K::Component: {
      if (t == "null" && !quoted) return eng::FieldValue::ofComponent(nullptr);
      std::string path = t;
      const eng::ComponentType* named = nullptr;
      size_t colon = t.rfind(':');
      // A colon separates a type only in the last step of the path, and only when the registry
      // knows the word after it. "Yard/Truck:Engine" means the Engine on Yard/Truck if that type
      // is registered; otherwise the whole text is the path.
      if (colon != std::string::npos && t.find('/', colon) == std::string::npos) {
        named = world.registry().find(std::string_view(t).substr(colon + 1));
        if (named) path = t.substr(0, colon);
      }
      eng::GameObject* o = world.findByPath(path);
      if (!o) failExpected("an object at \"" + path + "\"", "none");
      for (const auto& c : o->components()) {
        // The first component in the object's order that passes both tests is taken. A named type
        // also matches types derived from it, and a component without type information cannot
        // match a named one.
        if (named && !(c->type() && c->type()->isA(named->cppType()))) continue;
        if (type.acceptsComponent(c.get())) return eng::FieldValue::ofComponent(c.get());
      }
      failExpected("a " + type.componentTypeName() + " on \"" + path + "\"", "none");
    }
    case K::List:
      return parseList(type, t, world);
    case K::Struct:
      fail("fields of type " + type.describe() + " cannot be written in a script");
  }
  wrong(type, t);
}

}  // namespace

eng::FieldValue parseValue(const eng::FieldType& type, const std::vector<Word>& words,
                           eng::World& world) {
  if (words.empty()) fail("a value of type " + type.describe() + " is missing");
  using K = eng::FieldType::Kind;
  // Vectors and lists may span several words; everything else is one word.
  if (type.kind == K::Vec3 || type.kind == K::List)
    return parseText(type, joined(words), false, world);
  if (words.size() > 1) fail("\"" + joined(words) + "\" is more than one value (quote a text)");
  return parseText(type, words[0].text, words[0].quoted, world);
}

eng::FieldValue parseArgument(eng::OperationInfo::Arg arg, const std::vector<Word>& words) {
  using A = eng::OperationInfo::Arg;
  // None is settled first because it alone wants no word; the other kinds need exactly one.
  if (arg == A::None) {
    if (!words.empty()) fail("the operation takes no argument");
    return {};
  }
  if (words.size() != 1)
    fail(words.empty() ? "the operation needs an argument" : "too many arguments");
  const std::string& t = words[0].text;
  switch (arg) {
    case A::Int: {
      long long v = 0;
      auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        fail("the operation takes a whole number, got \"" + t + "\"");
      return eng::FieldValue::ofInt(v);
    }
    case A::Float: {
      double v = 0;
      if (!readDouble(t, v)) fail("the operation takes a number, got \"" + t + "\"");
      return eng::FieldValue::ofFloat(v);
    }
    case A::Bool:
      if (t == "true" || t == "false") return eng::FieldValue::ofBool(t == "true");
      fail("the operation takes true or false, got \"" + t + "\"");
    case A::Text:
      return eng::FieldValue::ofText(t);
    case A::None:
      break;
  }
  return {};
}

bool sameValue(const eng::FieldValue& a, const eng::FieldValue& e, double tolerance) {
  using K = eng::FieldValue::Kind;
  // The limit itself still counts as equal, and NaN is close to nothing, itself included.
  auto close = [tolerance](double x, double y) { return std::fabs(x - y) <= tolerance; };
  // An int may stand against a float: 3 matches 3.00005 at the default tolerance, being 0.00005
  // apart. A float against any other kind is a mismatch.
  if (e.kind == K::Float || a.kind == K::Float) {
    if ((a.kind != K::Float && a.kind != K::Int) || (e.kind != K::Float && e.kind != K::Int))
      return false;
    return close(a.asFloat(), e.asFloat());
  }
  // Past this point the kinds must agree, and two ints are compared without tolerance.
  if (a.kind != e.kind) return false;
  switch (a.kind) {
    case K::None:
      return true;
    case K::Bool:
      return a.b == e.b;
    case K::Int:
      return a.i == e.i;
    case K::Text:
      return a.text == e.text;
    case K::Vec3:
      return close(a.v.x, e.v.x) && close(a.v.y, e.v.y) && close(a.v.z, e.v.z);
    case K::Object:
      return a.object == e.object;
    case K::Component:
      return a.component == e.component;
    case K::List:
      // Equal sizes keep the loop below inside both lists; the order of the elements counts.
      if (a.list.size() != e.list.size()) return false;
      for (size_t i = 0; i < a.list.size(); ++i)
        if (!sameValue(a.list[i], e.list[i], tolerance)) return false;
      return true;
    case K::Struct:
      return a.toText() == e.toText();
    case K::Float:
      break;
  }
  return false;
}

}  // namespace app::playtest
