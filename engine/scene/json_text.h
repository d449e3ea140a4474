// Positions in the text of a JSON-with-comments document, for error messages that name a line.
//
// The scene loader works on the parsed tree and only comes back to the text when it reports an
// error, so a load that succeeds pays nothing for line numbers.
#pragma once

#include <cstddef>
#include <string_view>

namespace eng {

// 1-based line of byte `offset` (past the end: the last line).
int lineAtOffset(std::string_view text, size_t offset);

// 1-based line where the value at JSON pointer `pointer` ("/objects/0/name") is written: the line
// of its key inside an object, of the value itself inside an array; "" is line 1. Returns 0 when
// the pointer names nothing in the text. `text` must be valid JSON (comments allowed).
int lineOfPointer(std::string_view text, std::string_view pointer);

// Deepest nesting of brackets and braces, outside strings and comments; `offset` receives where
// the nesting first goes past `limit` (when it does).
int nestingDepth(std::string_view text, int limit, size_t& offset);

}  // namespace eng
