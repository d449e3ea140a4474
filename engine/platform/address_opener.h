// Hands a web, store or mail address to the desktop's default handler.
//
// The address comes from scene data and buttons, so it is checked first: it must be non-empty,
// at most 2,048 bytes, valid UTF-8 with no control character (CR, LF, anything below 0x20, 0x7f)
// and no NUL, use the scheme http, https, market or mailto (any letter case), and a mailto
// address must not ask to attach a file ("attach", "attachment"); anything else is refused with
// one console line that says why. An accepted address is passed to the opener program ("xdg-open",
// or the program named by CITYHAUL_OPENER or setProgram) as a single argument, started directly,
// never through a shell. open() returns at once; whether the address opened is not reported back.
#pragma once

#include <string>
#include <string_view>

namespace eng {

class Console;

class AddressOpener {
 public:
  explicit AddressOpener(Console& console);

  // Starts the opener for `address`; false (with a console line) when the address is refused
  // or the program cannot be started.
  bool open(std::string_view address);

  static constexpr size_t kMaxBytes = 2048;

  // The scheme check alone.
  static bool acceptable(std::string_view address);
  // Why `address` is refused (the console line after "open address: "), or "" when it is not.
  static std::string refusal(std::string_view address);

  const std::string& program() const { return program_; }
  void setProgram(std::string program) { program_ = std::move(program); }
  // Addresses handed over so far (tools and tests).
  int opened() const { return opened_; }

 private:
  Console& console_;
  std::string program_;
  int opened_ = 0;
};

}  // namespace eng
