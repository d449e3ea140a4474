/*
 * Checks how script text becomes words and numbered lines. `splitWords` handles a single line and
 * returns false with an error text when the line cannot be split. `parseScript` goes through a
 * whole text and does not stop at such a line: it stores the error with that line and goes on, so
 * the lines after it keep their words and numbers.
 */
#include <gtest/gtest.h>

#include "app/playtest/script.h"

using app::playtest::parseScript;
using app::playtest::splitWords;
using app::playtest::Word;

namespace {

// When `error` is set it is a fragment to look for in the message, and `words` is not compared.
// The quoted flag is part of the result because it keeps an empty text in quotes as a word and
// lets callers tell a quoted word from a bare one.
struct SplitCase {
  const char* line;
  std::vector<std::pair<std::string, bool>> words;  // text, quoted
  const char* error;                                // nullptr: must split
};

TEST(ScriptParser, SplitsWordsQuotesAndComments) {
  const SplitCase cases[] = {
      {"frames 10", {{"frames", false}, {"10", false}}, nullptr},
      {"  \tframes\t10  ", {{"frames", false}, {"10", false}}, nullptr},
      {"expect log \"a b # c\"", {{"expect", false}, {"log", false}, {"a b # c", true}}, nullptr},
      {"log \"say \\\"hi\\\"\"", {{"log", false}, {"say \"hi\"", true}}, nullptr},
      {"log \"back\\\\slash\"", {{"log", false}, {"back\\slash", true}}, nullptr},
      {"log \"\"", {{"log", false}, {"", true}}, nullptr},
      {"frames 3 # run a bit", {{"frames", false}, {"3", false}}, nullptr},
      {"frames 3# glued comment", {{"frames", false}, {"3", false}}, nullptr},
      {"# only a comment", {}, nullptr},
      {"", {}, nullptr},
      {"log \"open", {}, "not closed"},
      {"log \"ends in a backslash\\", {}, "not closed"},
      {"log \"bad \\n escape\"", {}, "unknown escape"},
      {"log a\"b", {}, "quote inside a word"},
      {"log \"a\"b", {}, "followed by a space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<Word> words;
    std::string error;
    bool ok = splitWords(c.line, words, error);
    if (c.error) {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(words.size(), c.words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(words[i].text, c.words[i].first);
      EXPECT_EQ(words[i].quoted, c.words[i].second);
    }
  }
}

TEST(ScriptParser, KeepsLineNumbersAndMarksMalformedLines) {
  // The text has six lines, but the comment, the empty line and the blank one produce no entry.
  // Three entries remain, and they keep their places in the file: 3, 4 and 6.
  auto s = parseScript("x.play", "# head\n\nframes 1\r\nlog \"open\n  \nmark");
  ASSERT_EQ(s.lines.size(), 3u);
  EXPECT_EQ(s.lines[0].number, 3);
  EXPECT_EQ(s.lines[0].words[1].text, "1");  // the \r of a CRLF file is a space
  EXPECT_EQ(s.lines[1].number, 4);
  EXPECT_FALSE(s.lines[1].error.empty());
  EXPECT_EQ(s.lines[2].number, 6);
  EXPECT_EQ(s.lines[2].words[0].text, "mark");
}

TEST(ScriptParser, BinaryContentIsAMalformedLineNotACrash) {
  // The length is given because a plain string literal would end at the NUL. It counts 9
  // characters for the first line and 6 for the second, NUL and line breaks included.
  std::string text("frames 1\nab\0cd\n", 15);
  auto s = parseScript("bin.play", text);
  ASSERT_EQ(s.lines.size(), 2u);
  EXPECT_EQ(s.lines[1].number, 2);
  EXPECT_NE(s.lines[1].error.find("NUL"), std::string::npos);
}

}  // namespace
