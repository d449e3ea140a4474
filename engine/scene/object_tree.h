// A readable dump of a scene's object tree: one line per object with its path, tag, active flags
// and components. Used by `cityhaul tree` and by tests that compare a scene with its file.
#pragma once

#include <ostream>
#include <vector>

namespace eng {

class GameObject;

// Writes, for each object depth first:
//   PATH  tag=TAG  active=SELF/HIERARCHY  components: TypeA, TypeB (disabled)
// with SELF and HIERARCHY "yes" or "no". When `rootActive` is given (one flag per root, e.g. a
// scene built but not activated), those flags stand in for the roots' own and the hierarchy
// flags follow from them.
void writeObjectTree(std::ostream& out, const std::vector<GameObject*>& roots,
                     const std::vector<bool>* rootActive = nullptr);

}  // namespace eng
