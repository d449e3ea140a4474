// Play-test scripts as text: one command per line, `#` starts a comment, texts in double quotes
// with `\"` for a quote and `\\` for a backslash.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app::playtest {

// One word of a command line. Quoted words keep their spaces and `#`, and never name a command.
struct Word {
  std::string text;
  bool quoted = false;
};

struct Line {
  int number = 0;  // 1-based line in the file
  std::vector<Word> words;
  // Set when the line could not be split into words (an unterminated quote, ...); the line then
  // fails its script when it is reached.
  std::string error;
};

struct Script {
  std::string file;         // as given (used in messages)
  std::vector<Line> lines;  // blank and comment-only lines are left out
};

// Splits one line into words. Returns false with `error` set when the line is malformed.
bool splitWords(std::string_view line, std::vector<Word>& out, std::string& error);

// Splits a whole script. Never throws on content; malformed lines carry their error.
Script parseScript(std::string file, std::string_view text);

// Reads and parses a file; false with `error` when it cannot be read.
bool loadScript(const std::string& path, Script& out, std::string& error);

}  // namespace app::playtest
