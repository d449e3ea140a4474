/*
 * Prints each object on a line of its own by a depth-first recursion that hands down whether the
 * parent is active in the hierarchy, so that flag is worked out here and not asked of the objects.
 */
#include "engine/scene/object_tree.h"

#include "engine/core/world.h"

namespace eng {

namespace {

void writeObject(std::ostream& out, const GameObject& o, bool self, bool parentActive) {
  const bool inHierarchy = self && parentActive;
  out << o.path() << "  tag=" << o.tag() << "  active=" << (self ? "yes" : "no") << "/"
      << (inHierarchy ? "yes" : "no");
  if (o.persistent()) out << "  persistent";
  out << "  components:";
  if (o.components().empty()) out << " none";
  bool first = true;
  for (const auto& c : o.components()) {
    out << (first ? " " : ", ")
        << (c->typeName().empty() ? std::string("(unregistered)") : c->typeName());
    if (!c->enabled()) out << " (disabled)";
    first = false;
  }
  out << "\n";
  for (const GameObject* ch : o.children()) writeObject(out, *ch, ch->activeSelf(), inHierarchy);
}

}  // namespace

void writeObjectTree(std::ostream& out, const std::vector<GameObject*>& roots,
                     const std::vector<bool>* rootActive) {
  for (size_t i = 0; i < roots.size(); ++i) {
    // A root beyond the end of a shorter `rootActive` falls back to its own flag, so the two lists
    // may differ in length.
    bool self = rootActive && i < rootActive->size() ? (*rootActive)[i] : roots[i]->activeSelf();
    writeObject(out, *roots[i], self, true);
  }
}

}  // namespace eng
