// Field values written in scripts: `set`, `static`, `call` and `expect field` read them here.
//
//   int, float        12, -0.5
//   bool              true, false
//   text              a word, or "a quoted text"
//   vector            X Y Z, or (X, Y, Z)
//   enum              the member's name
//   object reference  a path, or null
//   component ref     PATH (its component of the field's type), PATH:Type, or null
//   list              [a, b, c]  (elements as above; [] is empty)
#pragma once

#include <string>
#include <vector>

#include "app/playtest/script.h"
#include "engine/core/world.h"

namespace app::playtest {

// Reads `words` as a value of `type`; fails the script (ScriptFailure) when they do not fit.
eng::FieldValue parseValue(const eng::FieldType& type, const std::vector<Word>& words,
                           eng::World& world);
// An operation's argument (none, int, float, bool or text).
eng::FieldValue parseArgument(eng::OperationInfo::Arg arg, const std::vector<Word>& words);

// Whether a field's value equals the expected one: floats (and vector parts) within `tolerance`,
// references by identity, lists element by element, everything else exactly.
bool sameValue(const eng::FieldValue& actual, const eng::FieldValue& expected,
               double tolerance = 1e-4);

}  // namespace app::playtest
