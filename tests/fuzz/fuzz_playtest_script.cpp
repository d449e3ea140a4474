// libFuzzer target for the play-test script language: any text splits into lines and words
// without throwing, a malformed line carries its error, and reading the words of every line as a
// value of each field type either gives a value or fails the script (ScriptFailure), nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/playtest/command_registry.h"
#include "app/playtest/script.h"
#include "app/playtest/values.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  app::playtest::Script script = app::playtest::parseScript("fuzz.play", text);
  static eng::World world;
  static const eng::FieldType* types[] = {
      &eng::FieldTraits<int>::type(),
      &eng::FieldTraits<float>::type(),
      &eng::FieldTraits<bool>::type(),
      &eng::FieldTraits<std::string>::type(),
      &eng::FieldTraits<eng::Vec3>::type(),
      &eng::FieldTraits<std::vector<int>>::type(),
      &eng::FieldTraits<std::vector<std::string>>::type(),
  };
  for (const app::playtest::Line& line : script.lines) {
    if (line.number <= 0) __builtin_trap();
    if (!line.error.empty()) continue;
    if (line.words.empty()) __builtin_trap();  // blank lines are left out
    for (const eng::FieldType* type : types) {
      try {
        (void)app::playtest::parseValue(*type, line.words, world);
      } catch (const app::playtest::ScriptFailure&) {
      }
    }
  }
  return 0;
}
