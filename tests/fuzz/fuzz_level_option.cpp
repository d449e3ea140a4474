// libFuzzer target for `--level MODE:LEVEL`: any text is accepted as a real mode and level or
// refused with a reason, never thrown.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/level_start.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::LevelStart start;
  const std::string why = app::parseLevelStart(text, start);
  if (why.empty()) {
    const bool mode = start.mode == 0 || start.mode == 1 || start.mode == 2 || start.mode == 4;
    if (!start.chosen() || !mode || start.level < 1 || start.level > 15) __builtin_trap();
  }
  return 0;
}
