/*
 * Prints objects depth first, parents before children, labelling every line with the same step
 * builder that indexedPath joins with slashes, so a printed name can be used in a path.
 */
#include "app/playtest/tree.h"

namespace app::playtest {

std::string pathStep(const eng::GameObject& o) {
  const auto& siblings = o.parent() ? o.parent()->children() : o.world().roots();
  // At the end same is the number of siblings with this name and index how many came before o:
  // with Stop, Lamp, Stop the last gets 1 of 2, so "Stop[1]", and Lamp stays bare.
  size_t index = 0, same = 0;
  for (const eng::GameObject* s : siblings) {
    if (s == &o) index = same;
    if (s->name() == o.name()) ++same;
  }
  return same > 1 ? o.name() + "[" + std::to_string(index) + "]" : o.name();
}

std::string indexedPath(const eng::GameObject& o) {
  return o.parent() ? indexedPath(*o.parent()) + "/" + pathStep(o) : pathStep(o);
}

void printTree(const eng::GameObject& o, std::ostream& out, int depth) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << pathStep(o);
  if (o.tag() != "Untagged") out << "  tag=" << o.tag();
  if (!o.activeSelf()) out << "  inactive";
  if (!o.components().empty()) {
    out << "  {";
    bool first = true;
    for (const auto& c : o.components()) {
      out << (first ? "" : ", ") << (c->enabled() ? "" : "-")
          << (c->typeName().empty() ? std::string("?") : c->typeName());
      first = false;
    }
    out << "}";
  }
  out << '\n';
  for (const eng::GameObject* c : o.children()) printTree(*c, out, depth + 1);
}

void printTree(const eng::World& world, std::ostream& out) {
  if (world.roots().empty()) out << "(no objects)\n";
  for (const eng::GameObject* r : world.roots()) printTree(*r, out);
}

}  // namespace app::playtest
