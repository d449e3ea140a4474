// Lengths and prefixes of UTF-8 texts counted in UTF-16 code units, the unit in which dialogue
// lines are measured while typing them out. A character outside the basic plane counts two units;
// a prefix never ends inside a character, so it never splits a UTF-8 sequence or a surrogate
// pair. Bytes that are not valid UTF-8 count one unit each (as the replacement character they
// decode to) and are kept as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Utf16Text {
  // The text's length in UTF-16 code units.
  static std::size_t length(std::string_view utf8);
  // The longest prefix of whole characters whose length is at most `units`.
  static std::string_view prefix(std::string_view utf8, std::size_t units);
};
