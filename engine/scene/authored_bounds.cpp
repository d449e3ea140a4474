#include "engine/scene/authored_bounds.h"

namespace eng {

namespace {

struct Entry {
  std::string_view type, field;
  AuthoredBound bound;
};

// 1,000 squares a side is two million triangles: more than any ground needs.
constexpr Entry kBounds[] = {
    {"MeshCollider", "cells", {0, 1000, "squares a side of the generated ground"}},
};

}  // namespace

const AuthoredBound* authoredBound(std::string_view type, std::string_view field) {
  for (const Entry& e : kBounds)
    if (e.type == type && e.field == field) return &e.bound;
  return nullptr;
}

}  // namespace eng
