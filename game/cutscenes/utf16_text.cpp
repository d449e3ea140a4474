#include "game/cutscenes/utf16_text.h"

namespace {

// Length in bytes of the well-formed UTF-8 sequence at `i`, and its UTF-16 units; a byte that
// starts no well-formed sequence is one byte and one unit.
struct Step {
  std::size_t bytes;
  std::size_t units;
};

Step stepAt(std::string_view s, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  auto cont = [&](std::size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
  unsigned char c = b(i);
  if (c < 0x80) return {1, 1};
  if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) return {2, 1};
  if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
    // No overlong forms (E0 80..9F) and no encoded surrogates (ED A0..BF).
    if (c == 0xE0 && b(i + 1) < 0xA0) return {1, 1};
    if (c == 0xED && b(i + 1) >= 0xA0) return {1, 1};
    return {3, 1};
  }
  if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
    if (c == 0xF0 && b(i + 1) < 0x90) return {1, 1};
    if (c == 0xF4 && b(i + 1) >= 0x90) return {1, 1};
    return {4, 2};
  }
  return {1, 1};
}

}  // namespace

std::size_t Utf16Text::length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    Step st = stepAt(utf8, i);
    i += st.bytes;
    units += st.units;
  }
  return units;
}

std::string_view Utf16Text::prefix(std::string_view utf8, std::size_t units) {
  std::size_t used = 0, i = 0;
  while (i < utf8.size()) {
    Step st = stepAt(utf8, i);
    if (used + st.units > units) break;
    used += st.units;
    i += st.bytes;
  }
  return utf8.substr(0, i);
}
