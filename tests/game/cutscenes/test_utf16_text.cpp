// UTF-16 unit counting over UTF-8 dialogue lines.
#include <gtest/gtest.h>

#include "game/cutscenes/utf16_text.h"

TEST(Utf16Text, LengthCountsUtf16Units) {
  struct Case {
    const char* text;
    std::size_t units;
  } cases[] = {
      {"", 0},
      {"Stop!", 5},
      {"caf\xC3\xA9", 4},  // é: two bytes, one unit
      {"\xE2\x82\xAC"
       "5",
       2},                         // €: three bytes, one unit
      {"go \xF0\x9F\x9A\x8C", 5},  // bus emoji: four bytes, two units
      {"a\xFF"
       "b",
       3},                  // a stray byte counts one
      {"\xC3", 1},          // a truncated sequence at the end
      {"\xED\xA0\x80", 3},  // an encoded surrogate is three bad bytes
      {"\xF0\x9F\x9A", 3},  // a cut four-byte sequence
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16Text::length(c.text), c.units) << c.text;
}

TEST(Utf16Text, PrefixNeverEndsInsideACharacter) {
  std::string line = "ok \xF0\x9F\x9A\x8C caf\xC3\xA9";  // o k ' ' [2 units] ' ' c a f é = 10
  ASSERT_EQ(Utf16Text::length(line), 10u);
  EXPECT_EQ(Utf16Text::prefix(line, 0), "");
  EXPECT_EQ(Utf16Text::prefix(line, 3), "ok ");
  // Four units would end between the surrogate pair's halves: the emoji is left out whole.
  EXPECT_EQ(Utf16Text::prefix(line, 4), "ok ");
  EXPECT_EQ(Utf16Text::prefix(line, 5), "ok \xF0\x9F\x9A\x8C");
  EXPECT_EQ(Utf16Text::prefix(line, 10), line);
  EXPECT_EQ(Utf16Text::prefix(line, 99), line);
  // Every prefix is itself whole characters: its length never exceeds the units asked for.
  for (std::size_t n = 0; n <= 10; ++n) EXPECT_LE(Utf16Text::length(Utf16Text::prefix(line, n)), n);
}
