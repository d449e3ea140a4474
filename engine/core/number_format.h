// Locale-independent number text, as std::from_chars / std::to_chars do it. The desktop build
// calls those; the WebAssembly toolchain's library has only their integer forms, so there the
// floating-point ones come from engine/platform/web_number_format.cpp with the same results.
#pragma once

#include <charconv>

namespace eng {

#ifdef __EMSCRIPTEN__
std::from_chars_result readNumber(const char* first, const char* last, double& value);
// Shortest text that reads back as `value`: fixed or scientific, whichever is shorter
// (`fixedOnly`: always fixed).
std::to_chars_result writeShortest(char* first, char* last, float value, bool fixedOnly = false);
#else
inline std::from_chars_result readNumber(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
inline std::to_chars_result writeShortest(char* first, char* last, float value,
                                          bool fixedOnly = false) {
  return fixedOnly ? std::to_chars(first, last, value, std::chars_format::fixed)
                   : std::to_chars(first, last, value);
}
#endif

}  // namespace eng
