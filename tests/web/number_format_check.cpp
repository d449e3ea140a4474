// eng::readNumber and eng::writeShortest against texts std::from_chars / std::to_chars give on
// the desktop. Built by the web preset and run under node by `scripts/web.sh check`; it builds
// natively too (there it checks the table against the standard library itself).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/number_format.h"

namespace {

// Shared by both checkers below; main turns a non-zero count into exit status 1, so a failed case
// is reported and the run goes on.
int failures = 0;

void fail(const std::string& what) {
  std::printf("FAIL %s\n", what.c_str());
  ++failures;
}

// The text is taken from `buf` up to the returned pointer, since nothing here relies on a
// terminating zero.
void written(float v, bool fixedOnly, const char* expected) {
  char buf[64];
  auto r = eng::writeShortest(buf, buf + sizeof buf, v, fixedOnly);
  std::string got(buf, r.ptr);
  if (r.ec != std::errc() || got != expected)
    fail("write " + std::string(expected) + (fixedOnly ? " (fixed)" : "") + ": got " + got);
}

// `used`: characters consumed; -1: invalid_argument; -2: result_out_of_range.
void read(const char* text, int used, double expected) {
  // A marker value: when reading fails, `v` must still hold 12345, which shows the output was left
  // untouched.
  double v = 12345;
  auto r = eng::readNumber(text, text + std::strlen(text), v);
  std::string what = std::string("read \"") + text + "\"";
  if (used == -1) {
    if (r.ec != std::errc::invalid_argument || r.ptr != text || v != 12345) fail(what);
  } else if (used == -2) {
    // Unlike the invalid case, the end pointer is not compared here.
    if (r.ec != std::errc::result_out_of_range || v != 12345) fail(what);
  } else if (r.ec != std::errc() || r.ptr != text + used ||
             !(v == expected || (std::isnan(v) && std::isnan(expected)))) {
    // NaN never equals itself, so the condition accepts a pair of NaNs separately.
    fail(what + ": got " + std::to_string(v));
  }
}

}  // namespace

int main() {
  written(0.0f, false, "0");
  written(-0.0f, false, "-0");
  written(0.01f, false, "0.01");
  written(-2.5f, false, "-2.5");
  written(123456.0f, false, "123456");
  // Five characters beat the six of "100000"; 123456 stays plain because its exponent form would
  // be longer.
  written(100000.0f, false, "1e+05");
  written(16777216.0f, false, "16777216");
  written(1e15f, false, "1e+15");
  written(1e-7f, false, "1e-07");
  written(1e-45f, false, "1e-45");
  written(1.17549435e-38f, false, "1.1754944e-38");
  written(3.4028235e38f, false, "3.4028235e+38");
  written(0.1f, true, "0.1");
  written(1.5e-5f, true, "0.000015");
  written(100000.0f, true, "100000");
  written(0.3f, true, "0.3");
  written(1.0f / 3.0f, false, "0.33333334");

  read("1.5", 3, 1.5);
  read("-0.25e2", 7, -25);
  // An exponent without digits is not consumed: only the "1" is read.
  read("1e", 1, 1);
  read("1e+", 1, 1);
  read(".5", 2, 0.5);
  read("5.", 2, 5);
  // There is no hex: reading stops after the zero.
  read("0x10", 1, 0);
  read("12abc", 2, 12);
  read("inf", 3, INFINITY);
  read("-Infinity", 9, -INFINITY);
  read("nan", 3, NAN);
  read("1e999", -2, 0);
  read("+1", -1, 0);
  read(" 1", -1, 0);
  read("", -1, 0);
  read("-", -1, 0);
  read(".", -1, 0);
  std::printf("%s (%d failed)\n", failures ? "FAIL" : "pass number format", failures);
  return failures ? 1 : 0;
}
