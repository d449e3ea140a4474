// A parsed JSON-with-comments document in a compact form, for the scene loader.
//
// Values sit in one array; texts are views into the document's source text (or into its own store
// when they had escapes), so reading a scene allocates a few large blocks instead of one node per
// value. Every value keeps the line an error about it names: the line of its key inside an object,
// of the value itself inside a list. An object's members are in key order, as the loader has
// always visited them, and a repeated key keeps its last value.
//
// The reader is our own for the common case and hands anything unusual (escapes of code points,
// text outside ASCII, numbers outside what it reads exactly, any error) to nlohmann's SAX parser,
// which decides what is valid and words the error message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct JsonValue {
  enum class Kind : std::uint8_t { Null, Bool, Int, Unsigned, Float, Text, List, Object };

  JsonValue() : whole(0) {}
  JsonValue(Kind kind, bool boolean = false) : whole(0) { set(kind, boolean); }

  Kind kind() const { return static_cast<Kind>(bits_ & 7u); }
  bool boolean() const { return (bits_ & 8u) != 0; }
  // The line of its key inside an object, of the value itself inside a list.
  int line() const { return static_cast<int>(bits_ >> 4); }
  void set(Kind kind, bool boolean = false) {
    bits_ = (bits_ & ~15u) | static_cast<std::uint32_t>(kind) | (boolean ? 8u : 0u);
  }
  void setLine(int line) { bits_ = (bits_ & 15u) | (static_cast<std::uint32_t>(line) << 4); }

  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isText() const { return kind() == Kind::Text; }
  bool isList() const { return kind() == Kind::List; }
  bool isObject() const { return kind() == Kind::Object; }
  bool isInteger() const { return kind() == Kind::Int || kind() == Kind::Unsigned; }
  bool isNumber() const { return isInteger() || kind() == Kind::Float; }
  std::string_view text() const { return {chars, count}; }
  // Any number, as a double.
  double asDouble() const {
    return kind() == Kind::Float ? number
           : kind() == Kind::Int ? static_cast<double>(integer)
                                 : static_cast<double>(whole);
  }
  // "a text", "an integer", ... for messages.
  const char* describe() const;

 private:
  // Kind in bits 0-2, the boolean in bit 3, the line above (a file of at most a few MiB has far
  // fewer than 2^28 lines): a value takes 16 bytes.
  std::uint32_t bits_ = 0;

 public:
  // List: items; Object: members; Text: bytes.
  std::uint32_t count = 0;
  union {
    long long integer;         // Int (negative whole numbers)
    unsigned long long whole;  // Unsigned (whole numbers >= 0)
    double number;             // Float
    const char* chars;         // Text
    std::uint32_t first;       // List, Object: index of the first item or member
  };
};
static_assert(sizeof(JsonValue) == 16);

struct JsonMember {
  const char* keyChars;
  std::uint32_t keySize;
  std::uint32_t value;
  std::string_view key() const { return {keyChars, keySize}; }
};

class JsonDocument {
 public:
  JsonDocument() = default;
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  struct ParseError {
    size_t byte = 0;  // where the parser stopped
    std::string message;
  };
  // Parses `text`, which must outlive the document (texts point into it), with our own reader:
  // true when it read the whole text, never deeper than `maxNesting`; false when the text has
  // anything it leaves to parse() (then the document is empty).
  bool parseFast(std::string_view text, int maxNesting);
  // Parses `text` with nlohmann's parser: true, or false with `error` set on a malformed text.
  bool parse(std::string_view text, ParseError& error);

  const JsonValue& root() const { return values_[0]; }
  const JsonValue& item(const JsonValue& list, size_t i) const {
    return values_[items_[list.first + i]];
  }
  std::span<const JsonMember> members(const JsonValue& object) const {
    return {members_.data() + object.first, object.count};
  }
  const JsonValue& value(const JsonMember& m) const { return values_[m.value]; }
  // The member's value, or nullptr.
  const JsonValue* find(const JsonValue& object, std::string_view key) const;

 private:
  friend class JsonDocumentBuilder;
  std::vector<JsonValue> values_;
  std::vector<std::uint32_t> items_;
  std::vector<JsonMember> members_;
  std::deque<std::string> store_;  // texts that are not written as they read
};

}  // namespace eng
