// A person drawn with a few primitives (a body box, a head, arms and legs pivoted at the shoulder
// and hip) and a walk cycle made by code: the legs and arms swing with the distance walked. Every
// figure uses the same meshes and a handful of shared materials, so the renderer can instance
// them.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace people {

struct WalkerFigure {
  eng::GameObject* root = nullptr;
  eng::GameObject* limbs[4] = {};  // left leg, right leg, left arm, right arm
  double phase = 0;                // radians of the walk cycle
  bool swinging = false;

  // Builds a figure under `parent`, standing at its origin; `look` picks shirt and trousers.
  static WalkerFigure make(eng::World& world, eng::GameObject* parent, std::uint32_t look);
  // Advances the cycle by `metres` walked (0: stands still, limbs at rest).
  void walk(double metres);
  // Places it at `at` facing horizontal direction `dir` (left as it is when dir is zero).
  void place(eng::Vec3 at, eng::Vec3 dir);
};

}  // namespace people
