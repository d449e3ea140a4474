// The object tree as text, for `dump` and for reading scenes while writing scripts.
//
//   Canvas  {Canvas}
//     Stop[0]  tag=Stop  {PassengerStop}
//     Stop[1]  tag=Stop  inactive  {PassengerStop, -Recorder}
//
// Two spaces per level; a name shared by siblings carries its index as a path takes it ("[N]");
// the tag unless it is "Untagged"; "inactive" when the object's own flag is off; the components
// in order, "-" before a disabled one.
#pragma once

#include <ostream>
#include <string>

#include "engine/core/world.h"

namespace app::playtest {

// The step a path takes to reach `o` from its parent (its name, with "[N]" when shared).
std::string pathStep(const eng::GameObject& o);
// The full path of `o` with every shared name indexed, as findByPath reads it.
std::string indexedPath(const eng::GameObject& o);

void printTree(const eng::GameObject& root, std::ostream& out, int depth = 0);
void printTree(const eng::World& world, std::ostream& out);

}  // namespace app::playtest
