// Floating-point std::from_chars / std::to_chars for the WebAssembly build (see
// engine/core/number_format.h), on strtod and printf of the C locale, the only locale there.
#ifdef __EMSCRIPTEN__

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/number_format.h"

namespace eng {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The word must be given in lower case: setting bit 0x20 folds only the text's letters, so 'I'
// (0x49) becomes 'i' (0x69).
bool startsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p)
    if (p == last || (*p | 0x20) != *word) return false;
  return true;
}

// The end of the longest prefix that from_chars' general format accepts: [-] then inf, infinity,
// nan, nan(chars) or digits[.digits][e[sign]digits] with at least one digit. `first` when none.
const char* numberEnd(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  // The longer word is tried first, since "inf" would also match "infinity" and leave "inity"
  // unread.
  if (startsWithNoCase(p, last, "infinity")) return p + 8;
  if (startsWithNoCase(p, last, "inf")) return p + 3;
  if (startsWithNoCase(p, last, "nan")) {
    p += 3;
    const char* q = p;
    if (q != last && *q == '(') {
      ++q;
      while (q != last && (isDigit(*q) || *q == '_' || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z')))
        ++q;
      // Without the closing bracket only the three letters count: "nan(12" ends after "nan".
      if (q != last && *q == ')') return q + 1;
    }
    return p;
  }
  int digits = 0;
  while (p != last && isDigit(*p)) ++p, ++digits;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && isDigit(*p)) ++p, ++digits;
  }
  // A lone "-" or "." holds no number, so the sign or point is given back too.
  if (digits == 0) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    // The exponent is taken only when a digit follows; "2e+" ends after the 2.
    if (q != last && isDigit(*q)) {
      while (q != last && isDigit(*q)) ++q;
      p = q;
    }
  }
  return p;
}

}  // namespace

// The prefix is measured first because strtod alone takes more than from_chars allows: leading
// spaces, a plus sign, hexadecimal. "0x10" thus reads as 0 and stops at the x.
std::from_chars_result readNumber(const char* first, const char* last, double& value) {
  const char* end = numberEnd(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  // strtod needs a terminating zero, which the caller's range may not have.
  std::string text(first, end);
  // strtod never clears errno, so an old ERANGE would look like a failure of this call.
  errno = 0;
  char* stop = nullptr;
  double v = std::strtod(text.c_str(), &stop);
  // The number is consumed but `value` stays untouched, as with 1e999.
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  value = v;
  return {end, std::errc()};
}

std::to_chars_result writeShortest(char* first, char* last, float value, bool fixedOnly) {
  std::string out;
  if (value != value) {
    out = std::signbit(value) ? "-nan" : "nan";
  } else if (value == 1.0f / 0.0f || value == -1.0f / 0.0f) {
    out = value < 0 ? "-inf" : "inf";
  } else {
    // The fewest significant digits that read back as the float.
    char sci[64];
    // Precision counts the digits after the point, so the last try has nine significant digits,
    // enough for any float to read back exactly.
    for (int precision = 0; precision < 9; ++precision) {
      std::snprintf(sci, sizeof sci, "%.*e", precision, static_cast<double>(value));
      if (std::strtof(sci, nullptr) == value) break;
    }
    // sci is [-]d[.ddd]e(+|-)xx: split it into sign, digits and decimal exponent.
    std::string s(sci);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    size_t e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    std::string digits = s.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    if (value == 0) exponent = 0;
    std::string fixed;
    int n = static_cast<int>(digits.size());
    if (exponent >= 0) {
      // The digits end before the decimal point: 1500 is "15" with exponent 3 and gets two zeros.
      // 12.5 is "125" with exponent 1 and is split after two digits instead.
      if (n <= exponent + 1) {
        fixed = digits + std::string(exponent + 1 - n, '0');
      } else {
        fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
      }
    } else {
      // 0.00125 is "125" with exponent -3, so two zeros go between the point and the digits.
      fixed = "0." + std::string(-exponent - 1, '0') + digits;
    }
    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;
    // A tie goes to the fixed form: 10000 stays as it is against "1e+04", while 100000 becomes
    // "1e+05" unless fixedOnly is set.
    out = (fixedOnly || fixed.size() <= scientific.size()) ? fixed : scientific;
    if (negative) out.insert(0, "-");
  }
  // Nothing is written when the text does not fit, and no terminating zero is added when it does.
  if (static_cast<size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), std::errc()};
}

}  // namespace eng

#endif
