/*
 * Keeps the look presets in one constant table, looks them up by name and turns a look's sun
 * angles into a direction. The table is built on first use and lives until the program ends, so
 * the returned references stay valid.
 */
#include "engine/render/look.h"

#include <array>

namespace eng {

namespace {

const std::array<Look, 3>& looks() {
  // Values are positional and must follow the field order of Look; sunDiskSize is left out and
  // keeps its default.
  static const std::array<Look, 3> kLooks{{
      {"day",
       {0.26f, 0.52f, 0.92f, 1},
       {0.72f, 0.85f, 0.97f, 1},
       {0.56f, 0.62f, 0.58f, 1},
       {1.0f, 0.95f, 0.84f, 1},
       2.3f,
       {52, -35, 0},
       {0.55f, 0.68f, 0.88f, 1},
       {0.42f, 0.40f, 0.33f, 1},
       90,
       650},
      {"snow",
       {0.55f, 0.66f, 0.80f, 1},
       {0.88f, 0.91f, 0.95f, 1},
       {0.85f, 0.88f, 0.92f, 1},
       {1.0f, 0.98f, 0.95f, 1},
       2.0f,
       {32, -40, 0},
       {0.70f, 0.76f, 0.86f, 1},
       {0.80f, 0.82f, 0.86f, 1},
       40,
       380},
      {"forest",
       {0.36f, 0.58f, 0.80f, 1},
       {0.78f, 0.86f, 0.80f, 1},
       {0.40f, 0.50f, 0.36f, 1},
       {1.0f, 0.90f, 0.70f, 1},
       2.4f,
       {40, 30, 0},
       {0.55f, 0.66f, 0.70f, 1},
       {0.32f, 0.40f, 0.24f, 1},
       50,
       450},
  }};
  return kLooks;
}

}  // namespace

const Look& findLook(std::string_view name) {
  for (const Look& l : looks())
    if (name == l.name) return l;
  // The fallback is whichever entry comes first, so "day" has to stay at the front.
  return looks().front();
}

Vec3 sunDirection(const Look& look) {
  return (Quat::euler(look.sunAngles) * Vec3::forward()).normalized();
}

}  // namespace eng
