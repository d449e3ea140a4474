#include "engine/scene/json_text.h"

#include <string>
#include <vector>

namespace eng {

int lineAtOffset(std::string_view text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  int line = 1;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') ++line;
  return line;
}

namespace {

// A forward scanner over JSON with // and /* */ comments, counting lines.
class Scanner {
 public:
  explicit Scanner(std::string_view t) : t_(t) {}

  bool atEnd() const { return p_ >= t_.size(); }
  char peek() const { return atEnd() ? '\0' : t_[p_]; }
  int line() const { return line_; }
  void bump() {
    if (t_[p_] == '\n') ++line_;
    ++p_;
  }

  void skipSpace() {
    while (!atEnd()) {
      char c = t_[p_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        bump();
      } else if (c == '/' && p_ + 1 < t_.size() && t_[p_ + 1] == '/') {
        while (!atEnd() && t_[p_] != '\n') bump();
      } else if (c == '/' && p_ + 1 < t_.size() && t_[p_ + 1] == '*') {
        bump();
        bump();
        while (!atEnd() && !(t_[p_] == '*' && p_ + 1 < t_.size() && t_[p_ + 1] == '/')) bump();
        if (!atEnd()) {
          bump();
          bump();
        }
      } else {
        break;
      }
    }
  }

  // Reads a string token (at its opening quote), decoding the simple escapes; \u escapes are kept
  // as written, which is enough to compare keys that pointers name.
  std::string readString() {
    std::string out;
    bump();  // opening quote
    while (!atEnd() && t_[p_] != '"') {
      if (t_[p_] == '\\' && p_ + 1 < t_.size()) {
        bump();
        char e = t_[p_];
        switch (e) {
          case 'n':
            out += '\n';
            break;
          case 't':
            out += '\t';
            break;
          case 'r':
            out += '\r';
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'u':
            out += "\\u";
            break;
          default:
            out += e;
            break;
        }
        bump();
      } else {
        out += t_[p_];
        bump();
      }
    }
    if (!atEnd()) bump();  // closing quote
    return out;
  }

  // Skips a number or a literal.
  void skipScalar() {
    while (!atEnd()) {
      char c = t_[p_];
      if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
          c == '/')
        break;
      bump();
    }
  }

 private:
  std::string_view t_;
  size_t p_ = 0;
  int line_ = 1;
};

std::vector<std::string> splitPointer(std::string_view pointer) {
  std::vector<std::string> parts;
  if (pointer.empty()) return parts;
  size_t i = 1;  // past the leading '/'
  std::string cur;
  for (; i <= pointer.size(); ++i) {
    if (i == pointer.size() || pointer[i] == '/') {
      parts.push_back(cur);
      cur.clear();
    } else if (pointer[i] == '~' && i + 1 < pointer.size()) {
      cur += pointer[i + 1] == '1' ? '/' : '~';
      ++i;
    } else {
      cur += pointer[i];
    }
  }
  return parts;
}

struct Frame {
  bool object;
  std::string key;  // object: the member being read; array: the index as text
  size_t index = 0;
};

bool matches(const std::vector<Frame>& stack, const std::vector<std::string>& target) {
  if (stack.size() != target.size()) return false;
  for (size_t i = 0; i < stack.size(); ++i)
    if (stack[i].key != target[i]) return false;
  return true;
}

}  // namespace

int lineOfPointer(std::string_view text, std::string_view pointer) {
  const std::vector<std::string> target = splitPointer(pointer);
  if (target.empty()) return 1;
  Scanner s(text);
  std::vector<Frame> stack;
  int keyLine = 1;
  // Alternates between reading a value and what follows it, until the target value starts.
  s.skipSpace();
  while (!s.atEnd()) {
    // At the start of a value; `keyLine` is its key's line inside an object.
    if (!stack.empty() && matches(stack, target)) return stack.back().object ? keyLine : s.line();
    char c = s.peek();
    bool opened = false;
    if (c == '{' || c == '[') {
      if (stack.size() >= target.size()) {
        // Deeper than the target: skip the whole container.
        int depth = 0;
        while (!s.atEnd()) {
          char d = s.peek();
          if (d == '"') {
            s.readString();
          } else {
            if (d == '{' || d == '[') ++depth;
            if (d == '}' || d == ']') --depth;
            s.bump();
          }
          if (depth == 0) break;
          s.skipSpace();
        }
      } else {
        s.bump();
        stack.push_back({c == '{', "", 0});
        opened = true;
      }
    } else if (c == '"') {
      s.readString();
    } else {
      s.skipScalar();
    }
    // After a value, or just inside a container: find the next value's start.
    s.skipSpace();
    bool first = opened;
    while (!stack.empty()) {
      Frame& f = stack.back();
      char d = s.peek();
      if (d == '}' || d == ']') {
        s.bump();
        stack.pop_back();
        s.skipSpace();
        first = false;
        continue;
      }
      if (!first) {
        if (d != ',') return 0;
        s.bump();
        s.skipSpace();
        if (!f.object) ++f.index;
        d = s.peek();
        if (d == '}' || d == ']') continue;  // tolerate nothing after a trailing comma
      }
      if (f.object) {
        if (s.peek() != '"') return 0;
        keyLine = s.line();
        f.key = s.readString();
        s.skipSpace();
        if (s.peek() != ':') return 0;
        s.bump();
        s.skipSpace();
      } else {
        f.key = std::to_string(f.index);
      }
      break;
    }
    if (stack.empty()) break;
  }
  return 0;
}

int nestingDepth(std::string_view text, int limit, size_t& offset) {
  int depth = 0, deepest = 0;
  bool reported = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i += 2;
      while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) ++i;
      ++i;
    } else if (c == '{' || c == '[') {
      if (++depth > deepest) deepest = depth;
      if (depth > limit && !reported) {
        offset = i;
        reported = true;
      }
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace eng
