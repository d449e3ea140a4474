// Upper (and lower) bounds on the counts a scene file may author, where a count drives how much
// the engine builds: a scene asking for more fails to load with a message naming the file, the
// object and the field, instead of running out of memory or looping for ever. `cityhaul validate`
// reports the same message.
#pragma once

#include <string_view>

namespace eng {

struct AuthoredBound {
  long long least, most;
  const char* why;
};

// The bound of `type`.`field`, or null when that field has none.
const AuthoredBound* authoredBound(std::string_view type, std::string_view field);

}  // namespace eng
