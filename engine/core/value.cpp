/*
 * Names the kinds of FieldValue, reads a value as a requested type and renders it as text. The
 * as...() readers check `kind` first and touch just the field that belongs to it; a kind they
 * don't accept ends in std::invalid_argument, whose message takes its wording from kindName().
 * toText() throws no such error: it has a form for each kind and calls itself for the elements of
 * lists and records.
 */
#include "engine/core/value.h"

#include <stdexcept>

#include "engine/core/game_object.h"

namespace eng {

const char* kindName(FieldValue::Kind kind) {
  switch (kind) {
    case FieldValue::Kind::None: return "nothing";
    case FieldValue::Kind::Bool: return "a boolean";
    case FieldValue::Kind::Int: return "an integer";
    case FieldValue::Kind::Float: return "a number";
    case FieldValue::Kind::Text: return "a text";
    case FieldValue::Kind::Vec3: return "a vector";
    case FieldValue::Kind::Object: return "an object reference";
    case FieldValue::Kind::Component: return "a component reference";
    case FieldValue::Kind::List: return "a list";
    case FieldValue::Kind::Struct: return "a record";
  }
  return "?";
}

long long FieldValue::asInt() const {
  switch (kind) {
    case Kind::Int: return i;
    case Kind::Bool: return b ? 1 : 0;
    case Kind::Float:
      // A float passes if it survives the round trip through an integer: 3.0 gives 3, while 2.5
      // comes back as 2.0, differs and falls through to the throw.
      if (f == static_cast<double>(static_cast<long long>(f))) return static_cast<long long>(f);
      break;
    default: break;
  }
  throw std::invalid_argument(std::string("expected an integer, got ") + kindName(kind));
}

double FieldValue::asFloat() const {
  switch (kind) {
    case Kind::Float: return f;
    // A Bool is refused here, although asInt() reads it as 0 or 1.
    case Kind::Int: return static_cast<double>(i);
    default: break;
  }
  throw std::invalid_argument(std::string("expected a number, got ") + kindName(kind));
}

bool FieldValue::asBool() const {
  if (kind == Kind::Bool) return b;
  // Of the integers, 0 and 1 alone count as booleans; 2 throws, and so does any Float, even 1.0.
  if (kind == Kind::Int && (i == 0 || i == 1)) return i == 1;
  throw std::invalid_argument(std::string("expected a boolean, got ") + kindName(kind));
}

const std::string& FieldValue::asText() const {
  if (kind == Kind::Text) return text;
  throw std::invalid_argument(std::string("expected a text, got ") + kindName(kind));
}

std::string FieldValue::toText() const {
  switch (kind) {
    case Kind::None: return "none";
    case Kind::Bool: return b ? "true" : "false";
    case Kind::Int: return formatInt(i);
    // Narrowed to float first, so digits that only a double can hold don't show.
    case Kind::Float: return formatFloat(static_cast<float>(f));
    case Kind::Text: return text;
    case Kind::Vec3: return formatVec3(v);
    case Kind::Object: return object && object->alive() ? object->path() : "null";
    case Kind::Component:
      return component && component->alive()
                 ? component->gameObject().path() + ":" + component->typeName()
                 : "null";
    case Kind::List: {
      std::string out = "[";
      // An empty list gives "[]". Texts inside go in without quotes, so a text holding ", " looks
      // like two elements.
      for (size_t n = 0; n < list.size(); ++n) {
        if (n) out += ", ";
        out += list[n].toText();
      }
      return out + "]";
    }
    case Kind::Struct: {
      std::string out = "{";
      for (size_t n = 0; n < members.size(); ++n) {
        if (n) out += ", ";
        out += members[n].first + ": " + members[n].second.toText();
      }
      return out + "}";
    }
  }
  return "";
}

// Scans in declared order and returns the first match. The pointer leads into `members`, so it
// holds until that vector changes.
const FieldValue* FieldValue::member(const std::string& name) const {
  for (const auto& [n, v] : members)
    if (n == name) return &v;
  return nullptr;
}

}  // namespace eng
