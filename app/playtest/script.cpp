/*
 * Turns script text into numbered lines of words. loadScript() reads the file and hands its text
 * to parseScript(), which cuts it at newlines and passes each line to splitWords(). A malformed
 * line does not stop the parsing: its error is stored with its number, and the caller decides what
 * to do with it.
 */
#include "app/playtest/script.h"

#include <fstream>
#include <sstream>

namespace app::playtest {

namespace {
// Counting '\r' as a space lets files with CRLF line ends parse without a stray character on the
// last word.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

bool splitWords(std::string_view line, std::vector<Word>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    if (isSpace(line[i])) {
      ++i;
      continue;
    }
    // A word also stops at `#`, so `load 2#note` gives `load` and `2`.
    if (line[i] == '#') break;
    Word w;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          // A backslash as the last character leaves the text open and is reported as not closed.
          if (i >= n) break;
          char e = line[i++];
          if (e != '"' && e != '\\') {
            error = std::string("unknown escape \\") + e + " in a quoted text (use \\\" or \\\\)";
            return false;
          }
          c = e;
        }
        w.text += c;
      }
      if (!closed) {
        error = "a quoted text is not closed";
        return false;
      }
      // `"a"b` is refused, while a comment may follow directly, as in `"a"#note`.
      if (i < n && !isSpace(line[i]) && line[i] != '#') {
        error = "a quoted text must be followed by a space";
        return false;
      }
    } else {
      while (i < n && !isSpace(line[i]) && line[i] != '#') {
        if (line[i] == '"') {
          error = "a quote inside a word (quote the whole text)";
          return false;
        }
        w.text += line[i++];
      }
    }
    out.push_back(std::move(w));
  }
  return true;
}

Script parseScript(std::string file, std::string_view text) {
  Script s;
  s.file = std::move(file);
  int number = 0;
  size_t pos = 0;
  // Uses <= so that the empty piece after a final newline is visited too; it has no words and is
  // dropped below.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    ++number;
    Line line;
    line.number = number;
    if (raw.find('\0') != std::string_view::npos) {
      line.error = "the line holds a NUL byte (is this a text file?)";
    } else if (!splitWords(raw, line.words, line.error)) {
      // Words found before the error are discarded, so a malformed line carries only its error.
      line.words.clear();
    }
    if (!line.words.empty() || !line.error.empty()) s.lines.push_back(std::move(line));
    if (end == text.size()) break;
    pos = end + 1;
  }
  return s;
}

bool loadScript(const std::string& path, Script& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  out = parseScript(path, buf.str());
  return true;
}

}  // namespace app::playtest
