/*
 * Turns JSON text into a flat document: the values sit in one array in text order, and each
 * container refers to a run of child indices or members in a second array. Two readers feed the
 * same builder. The hand-written one behind parseFast is tried for plain text and may give up
 * without a reason; the nlohmann one behind parse decides what is valid and supplies the error.
 * After parseFast, texts and keys without escapes are views into the source, so that buffer must
 * outlive the document.
 */
#include "engine/scene/json_document.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/number_format.h"

namespace eng {

const char* JsonValue::describe() const {
  switch (kind()) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "a boolean";
    case Kind::Int:
    case Kind::Unsigned:
      return "an integer";
    case Kind::Float:
      return "a number";
    case Kind::Text:
      return "a text";
    case Kind::List:
      return "a list";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

// A linear scan is enough to be exact, since the builder leaves each key only once in an object.
// The result points into values_ and is lost when the document is parsed into again.
const JsonValue* JsonDocument::find(const JsonValue& object, std::string_view key) const {
  for (const JsonMember& m : members(object))
    if (m.key() == key) return &values_[m.value];
  return nullptr;
}

// Both readers describe the document to this one as they go: values in text order, containers
// opened and closed around their contents.
class JsonDocumentBuilder {
 public:
  // Empties the document first, so one can be reused, even after a failed read; texts kept from an
  // earlier parse go with store_.
  JsonDocumentBuilder(JsonDocument& doc, size_t textBytes) : doc_(doc) {
    doc_.values_.clear();
    doc_.items_.clear();
    doc_.members_.clear();
    doc_.store_.clear();
    // About one value per ten bytes of scene text; over-reserving costs address space only.
    doc_.values_.reserve(textBytes / 8 + 1);
    doc_.items_.reserve(textBytes / 32 + 1);
    doc_.members_.reserve(textBytes / 12 + 1);
  }

  // `line` is where the value is written; inside an object its key's line is kept instead.
  void scalar(JsonValue v, int line) {
    v.setLine(lineFor(line));
    attach(push(v));
  }
  void open(JsonValue::Kind kind, int line) {
    JsonValue v(kind);
    v.setLine(lineFor(line));
    std::uint32_t at = push(v);
    // The container is attached to its parent while inObject_ still describes that parent;
    // changing the flag first would file it under the wrong kind of child list.
    attach(at);
    const bool object = kind == JsonValue::Kind::Object;
    // Remembers where this container's children will start in the scratch list, which all open
    // containers of its kind share.
    open_.push_back({at, object ? memberScratch_.size() : itemScratch_.size(), object});
    inObject_ = object;
  }
  void key(std::string_view k, int line) {
    key_ = k;
    keyLine_ = line;
  }
  // Moves the children of the innermost container from scratch into one contiguous run. Inner
  // containers close first and cut their own children off the scratch list, so everything past the
  // mark is a direct child. For [1,[2,3]] the values are 0 (outer list), 1, 2 (inner list), 3 and
  // 4: the inner close writes items 3, 4 with first 0, then the outer one writes 1, 2 with first
  // 2, both with count 2.
  void close() {
    Open o = open_.back();
    open_.pop_back();
    // Back to the parent's kind, so that the next value is attached to the parent.
    inObject_ = !open_.empty() && open_.back().object;
    JsonValue& v = doc_.values_[o.value];
    if (v.kind() == JsonValue::Kind::List) {
      v.first = static_cast<std::uint32_t>(doc_.items_.size());
      v.count = static_cast<std::uint32_t>(itemScratch_.size() - o.scratch);
      doc_.items_.insert(doc_.items_.end(), itemScratch_.begin() + static_cast<long>(o.scratch),
                         itemScratch_.end());
      itemScratch_.resize(o.scratch);
      return;
    }
    // In key order (byte-wise), a repeated key keeping its last value.
    auto begin = memberScratch_.begin() + static_cast<long>(o.scratch);
    auto end = memberScratch_.end();
    auto byKey = [](const JsonMember& a, const JsonMember& b) { return a.key() < b.key(); };
    // A small object is sorted by insertion, in place. Neighbours are swapped only when strictly
    // out of order, so repeated keys stay in text order, which the last-value rule below depends
    // on. An empty object starts at `begin` itself, because begin + 1 would lie past the end.
    if (end - begin <= 16) {
      for (auto i = begin + (begin == end ? 0 : 1); i < end; ++i)
        for (auto j = i; j > begin && byKey(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
    } else {
      // Has to be the stable sort, for the same reason.
      std::stable_sort(begin, end, byKey);
    }
    v.first = static_cast<std::uint32_t>(doc_.members_.size());
    // A member is copied only if the next one has another key. {"b":1,"a":2,"b":3} sorts to a, b,
    // b and leaves a = 2 and b = 3, so the count is 2; the value 1 stays in values_ with nothing
    // referring to it.
    for (auto i = begin; i < end; ++i)
      if (i + 1 == end || (i + 1)->key() != i->key()) doc_.members_.push_back(*i);
    v.count = static_cast<std::uint32_t>(doc_.members_.size() - v.first);
    memberScratch_.resize(o.scratch);
  }

  // A text that must outlive the reader's buffer.
  std::string_view keep(std::string_view s) { return doc_.store_.emplace_back(s); }

 private:
  // `value` is an index rather than a pointer because values_ may still grow and move while the
  // container is open.
  struct Open {
    std::uint32_t value;
    size_t scratch;
    bool object;
  };

  int lineFor(int line) const { return inObject_ ? keyLine_ : line; }
  std::uint32_t push(const JsonValue& v) {
    doc_.values_.push_back(v);
    return static_cast<std::uint32_t>(doc_.values_.size() - 1);
  }
  void attach(std::uint32_t value) {
    if (inObject_)
      memberScratch_.push_back({key_.data(), static_cast<std::uint32_t>(key_.size()), value});
    else if (!open_.empty())
      itemScratch_.push_back(value);
    // else the root, at index 0
  }

  JsonDocument& doc_;
  std::vector<Open> open_;
  // Both scratch lists work as stacks: the tail past an open container's mark belongs to it, and
  // close cuts the list back to that mark.
  std::vector<std::uint32_t> itemScratch_;
  std::vector<JsonMember> memberScratch_;
  // Set by key and used by the value that follows, so the characters behind it must last beyond
  // the call.
  std::string_view key_;
  int keyLine_ = 0;
  bool inObject_ = false;  // the innermost open container is an object
};

namespace {

// The fast reader. It accepts only text that nlohmann's parser (with comments) accepts with the
// same values, and gives up on anything else, leaving the decision and the message to that parser.
class FastReader {
 public:
  FastReader(std::string_view text, int maxNesting, JsonDocumentBuilder& out)
      : p_(text.data()), end_(text.data() + text.size()), maxNesting_(maxNesting), out_(out) {}

  // The text must be used up completely: anything but whitespace or comments after the root value
  // leaves the decision to the full parser.
  bool read() {
    if (p_ < end_ && static_cast<unsigned char>(*p_) == 0xEF) return false;  // a byte order mark
    if (!space() || p_ == end_ || !value()) return false;
    return space() && p_ == end_;
  }

 private:
  // Whitespace and comments.
  bool space() {
    // Where char is signed, bytes from 0x80 up compare as negative and miss this shortcut; the
    // loop below then returns true without moving.
    if (p_<end_&& * p_> ' ' && *p_ != '/') return true;  // the usual case: nothing to skip
    for (;;) {
      while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n')) {
        if (*p_ == '\n') ++line_;
        ++p_;
      }
      // True means that the reader stands on the next character to read or at the end of the text,
      // so callers still have to test for the end.
      if (p_ == end_ || *p_ != '/') return true;
      if (end_ - p_ < 2) return false;
      if (p_[1] == '/') {
        p_ += 2;
        while (p_ < end_ && *p_ != '\n' && *p_ != '\r' && *p_ != '\0') ++p_;
        // A comment ended by a lone carriage return or a NUL: rare, and the nesting check reads
        // those differently; leave them to the full parser.
        if (p_ < end_ && *p_ != '\n' && !(*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n'))
          return false;
      } else if (p_[1] == '*') {
        p_ += 2;
        for (;;) {
          if (end_ - p_ < 2 || *p_ == '\0') return false;
          if (p_[0] == '*' && p_[1] == '/') break;
          if (*p_ == '\n') ++line_;
          ++p_;
        }
        p_ += 2;
      } else {
        return false;
      }
    }
  }

  bool value() {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return object();
      case '[':
        return list();
      case '"': {
        JsonValue v(JsonValue::Kind::Text);
        std::string_view s;
        if (!string(s)) return false;
        v.chars = s.data();
        v.count = static_cast<std::uint32_t>(s.size());
        out_.scalar(v, line_);
        return true;
      }
      case 't':
        return literal("true", JsonValue::Kind::Bool, true);
      case 'f':
        return literal("false", JsonValue::Kind::Bool, false);
      case 'n':
        return literal("null", JsonValue::Kind::Null, false);
      default:
        // Anything else goes to number, which refuses whatever does not start with a digit or a
        // minus; that also catches a stray bracket or comma.
        return number();
    }
  }

  bool object() {
    // Limits the recursion: with maxNesting 2, [[1]] is read and [[[1]]] is not. The failure paths
    // leave depth_ and the builder's open containers as they are, because a failed read is dropped
    // as a whole.
    if (++depth_ > maxNesting_) return false;
    out_.open(JsonValue::Kind::Object, line_);
    ++p_;
    if (!space()) return false;
    if (p_ < end_ && *p_ == '}') {
      ++p_;
    } else {
      for (;;) {
        if (p_ == end_ || *p_ != '"') return false;
        const int keyLine = line_;
        std::string_view key;
        if (!string(key)) return false;
        out_.key(key, keyLine);
        if (!space() || p_ == end_ || *p_ != ':') return false;
        ++p_;
        if (!space() || !value() || !space() || p_ == end_) return false;
        if (*p_ == '}') {
          ++p_;
          break;
        }
        if (*p_ != ',') return false;
        ++p_;
        // The loop now insists on a quote, so a comma before the closing brace is refused.
        if (!space()) return false;
      }
    }
    out_.close();
    --depth_;
    return true;
  }

  bool list() {
    if (++depth_ > maxNesting_) return false;
    out_.open(JsonValue::Kind::List, line_);
    ++p_;
    if (!space()) return false;
    if (p_ < end_ && *p_ == ']') {
      ++p_;
    } else {
      for (;;) {
        // After a comma this also refuses "]", since no value can start with it.
        if (!value() || !space() || p_ == end_) return false;
        if (*p_ == ']') {
          ++p_;
          break;
        }
        if (*p_ != ',') return false;
        ++p_;
        if (!space()) return false;
      }
    }
    out_.close();
    --depth_;
    return true;
  }

  // Does not look at what follows the word: for "truex" the caller finds x where a comma, a
  // closing bracket or the end must be, and fails there.
  bool literal(std::string_view word, JsonValue::Kind kind, bool b) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    out_.scalar(JsonValue(kind, b), line_);
    return true;
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool number() {
    const char* start = p_;
    const char* q = p_;
    bool negative = false;
    if (q < end_ && *q == '-') {
      negative = true;
      ++q;
    }
    const char* digits = q;
    // A leading zero stands alone: in 01 the number ends after the 0, and the caller then refuses
    // the 1.
    if (q < end_ && *q == '0') {
      ++q;
    } else if (q < end_ && *q >= '1' && *q <= '9') {
      while (q < end_ && digit(*q)) ++q;
    } else {
      return false;
    }
    const size_t intDigits = static_cast<size_t>(q - digits);
    bool whole = true;
    if (q < end_ && *q == '.') {
      whole = false;
      ++q;
      if (q == end_ || !digit(*q)) return false;
      while (q < end_ && digit(*q)) ++q;
    }
    if (q < end_ && (*q == 'e' || *q == 'E')) {
      whole = false;
      ++q;
      if (q < end_ && (*q == '+' || *q == '-')) ++q;
      if (q == end_ || !digit(*q)) return false;
      while (q < end_ && digit(*q)) ++q;
    }
    JsonValue v;
    if (whole) {
      // Eighteen digits are at most 999,999,999,999,999,999, which fits a signed 64-bit integer,
      // so neither the sum below nor its negation can overflow. The sign is not counted.
      if (intDigits > 18) return false;  // may not fit: the full parser decides
      unsigned long long x = 0;
      for (const char* d = digits; d < q; ++d) x = x * 10 + static_cast<unsigned>(*d - '0');
      // The kind follows the sign, as nlohmann reports it: 5 is Unsigned, -5 is Int.
      if (negative) {
        v.set(JsonValue::Kind::Int);
        v.integer = -static_cast<long long>(x);
      } else {
        v.set(JsonValue::Kind::Unsigned);
        v.whole = x;
      }
    } else {
      double d = 0;
      auto r = eng::readNumber(start, q, d);
      if (r.ec != std::errc() || r.ptr != q) return false;  // overflow, underflow: full parser
      v.set(JsonValue::Kind::Float);
      v.number = d;
    }
    p_ = q;
    out_.scalar(v, line_);
    return true;
  }

  // Length of the well-formed UTF-8 sequence at `s` (a byte >= 0x80), or 0.
  static size_t utf8(const unsigned char* s, const unsigned char* end) {
    // Tests one following byte, including that it lies before `end`, so a sequence cut off by the
    // end of the text is refused. The narrower ranges passed below apply to the second byte.
    auto cont = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
      return s + i < end && s[i] >= lo && s[i] <= hi;
    };
    const unsigned char c = s[0];
    // Lead bytes 0xC0 and 0xC1 are left out because they could only encode a character in more
    // bytes than it needs; the raised lower limits after 0xE0 and 0xF0 refuse the same for longer
    // sequences.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    // The upper limit keeps out the surrogates: ED 9F BF is accepted, ED A0 80 (U+D800) is not.
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    // Stops at U+10FFFF, the last code point.
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
  }

  // At the opening quote. Texts without escapes are views into the source.
  bool string(std::string_view& out) {
    const char* start = ++p_;
    std::string decoded;
    bool escaped = false;
    // With an escape the text is put together from runs: for ab\tc, "ab" and a tab are appended at
    // the backslash, `run` moves on to c, and the closing quote appends the rest.
    const char* run = start;  // start of the bytes not yet copied into `decoded`
    while (p_ < end_) {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        if (!escaped) {
          out = std::string_view(start, static_cast<size_t>(p_ - start));
        } else {
          decoded.append(run, p_);
          // `decoded` ends with this call, so the document has to keep a copy for the view to
          // refer to.
          out = out_.keep(decoded);
        }
        ++p_;
        return true;
      }
      // Raw control characters are not allowed in JSON texts. As this covers the newline, line_
      // cannot change inside a text.
      if (c < 0x20) return false;
      if (c >= 0x80) {
        size_t n = utf8(reinterpret_cast<const unsigned char*>(p_),
                        reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) return false;
        // Skips the sequence whole; its bytes stay in the current run and are copied or viewed
        // unchanged.
        p_ += n;
        continue;
      }
      if (c == '\\') {
        if (end_ - p_ < 2) return false;
        char e;
        switch (p_[1]) {
          case '"':
            e = '"';
            break;
          case '\\':
            e = '\\';
            break;
          case '/':
            e = '/';
            break;
          case 'b':
            e = '\b';
            break;
          case 'f':
            e = '\f';
            break;
          case 'n':
            e = '\n';
            break;
          case 'r':
            e = '\r';
            break;
          case 't':
            e = '\t';
            break;
          default:
            return false;  // \u and anything else: the full parser
        }
        escaped = true;
        decoded.append(run, p_);
        decoded += e;
        p_ += 2;
        run = p_;
        continue;
      }
      ++p_;
    }
    return false;
  }

  const char* p_;
  const char* end_;
  int maxNesting_;
  int depth_ = 0;
  int line_ = 1;
  JsonDocumentBuilder& out_;
};

// nlohmann's parser reads through this iterator, which counts lines: `last` is the line of the
// last character read, which is where the value or key just reported is written.
struct LineCount {
  int next = 1;
  int last = 1;
};

// Copies share one LineCount through the pointer, so the count stays right when the parser copies
// the iterator. Each character must be stepped over only once, or its newline would be counted
// twice; the input iterator category declares that single pass.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* p, LineCount* lines) : p_(p), lines_(lines) {}
  const char& operator*() const { return *p_; }
  CountingIterator& operator++() {
    // Taken before the newline test, so a newline belongs to the line it ends. This matters for
    // numbers, whose end shows only in the character after them: in "5" followed by a newline,
    // `last` is still the line of the 5.
    lines_->last = lines_->next;
    if (*p_ == '\n') ++lines_->next;
    ++p_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& o) const { return p_ == o.p_; }
  bool operator!=(const CountingIterator& o) const { return p_ != o.p_; }

 private:
  const char* p_;
  LineCount* lines_;
};

// Passes nlohmann's parse events on to the builder. Returning true lets the parser go on, false
// stops it.
class SaxReader {
 public:
  using json = nlohmann::json;
  SaxReader(JsonDocumentBuilder& out, const LineCount& lines, JsonDocument::ParseError& error)
      : out_(out), lines_(lines), error_(error) {}

  bool null() {
    out_.scalar(JsonValue(), lines_.last);
    return true;
  }
  bool boolean(bool b) {
    out_.scalar(JsonValue(JsonValue::Kind::Bool, b), lines_.last);
    return true;
  }
  bool number_integer(json::number_integer_t x) {
    JsonValue v(JsonValue::Kind::Int);
    v.integer = x;
    out_.scalar(v, lines_.last);
    return true;
  }
  bool number_unsigned(json::number_unsigned_t x) {
    JsonValue v(JsonValue::Kind::Unsigned);
    v.whole = x;
    out_.scalar(v, lines_.last);
    return true;
  }
  bool number_float(json::number_float_t x, const json::string_t& /*as written*/) {
    JsonValue v(JsonValue::Kind::Float);
    v.number = x;
    out_.scalar(v, lines_.last);
    return true;
  }
  bool string(json::string_t& s) {
    // `s` is the parser's own buffer, which does not last beyond the event, so the value must view
    // a kept copy. Keys are kept for the same reason.
    std::string_view kept = out_.keep(s);
    JsonValue v(JsonValue::Kind::Text);
    v.chars = kept.data();
    v.count = static_cast<std::uint32_t>(kept.size());
    out_.scalar(v, lines_.last);
    return true;
  }
  bool binary(json::binary_t& /*never in JSON text*/) { return false; }
  bool start_object(std::size_t /*unknown*/) {
    out_.open(JsonValue::Kind::Object, lines_.last);
    return true;
  }
  bool key(json::string_t& k) {
    out_.key(out_.keep(k), lines_.last);
    return true;
  }
  bool end_object() {
    out_.close();
    return true;
  }
  bool start_array(std::size_t /*unknown*/) {
    out_.open(JsonValue::Kind::List, lines_.last);
    return true;
  }
  bool end_array() {
    out_.close();
    return true;
  }
  // Takes the exception's base class, as a number out of range arrives here too and not only a
  // syntax error. Returning false ends the parse with the error filled in.
  bool parse_error(std::size_t position, const std::string& /*token*/,
                   const nlohmann::detail::exception& e) {
    error_.byte = position;
    error_.message = e.what();
    return false;
  }

 private:
  JsonDocumentBuilder& out_;
  // A reference, so each event sees the count as the iterators have advanced it.
  const LineCount& lines_;
  JsonDocument::ParseError& error_;
};

}  // namespace

// False means undecided rather than invalid: the text may still be good JSON, and parse has to
// settle it.
bool JsonDocument::parseFast(std::string_view text, int maxNesting) {
  JsonDocumentBuilder out(*this, text.size());
  if (FastReader(text, maxNesting, out).read()) return true;
  // Drops the half-built values, so no partial root is left; the other arrays are emptied when the
  // next builder starts.
  values_.clear();
  return false;
}

// Can follow a failed parseFast on the same document, since the builder clears what that left. On
// false, `error` holds the parser's position and message.
bool JsonDocument::parse(std::string_view text, ParseError& error) {
  JsonDocumentBuilder out(*this, text.size());
  // Shared by both iterators and read by the SAX reader, so it has to live until the parse is
  // over.
  LineCount lines;
  SaxReader sax(out, lines, error);
  const char* begin = text.data();
  if (nlohmann::json::sax_parse(CountingIterator(begin, &lines),
                                CountingIterator(begin + text.size(), &lines), &sax,
                                nlohmann::json::input_format_t::json, /*strict=*/true,
                                /*ignore_comments=*/true))
    return true;
  values_.clear();
  return false;
}

}  // namespace eng
