/*
 * Builds a simple person out of scaled primitives and animates it from the distance walked, not
 * from time, so the feet keep pace with any speed. make() creates the object tree and hands back a
 * small struct of plain pointers into it; copies of that struct all drive the same figure. A
 * caller then uses walk() for the limbs and place() for position and heading, and neither depends
 * on the other.
 */
#include "game/traffic/walker_figure.h"

#include <cmath>
#include <iterator>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace people {

namespace {

const char* const kShirts[] = {"person shirt red", "person shirt blue", "person shirt yellow",
                               "person shirt green", "person shirt white"};
const char* const kTrousers[] = {"person trousers dark", "person trousers blue"};
constexpr double kStride = 1.4;  // metres per whole cycle

// With a material library, parts of the same name ask it for the same entry; without one, each
// call makes a fresh material that carries only the name.
eng::MaterialRef material(eng::World& w, const std::string& name) {
  if (auto* lib = w.service<eng::MaterialLibrary>()) return eng::MaterialRef(lib->get(name));
  auto m = std::make_shared<eng::Material>();
  m->name = name;
  return eng::MaterialRef(m);
}

eng::GameObject& part(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec3 at,
                      eng::Vec3 size, const char* mesh, const std::string& mat) {
  eng::GameObject& o = w.createObject(name, &parent);
  o.setLocalPosition(at);
  o.setLocalScale(size);
  auto& r = o.addComponent<eng::Renderer>();
  r.mesh = mesh;
  r.castShadows = false;
  r.materials.push_back(material(w, mat));
  return o;
}

}  // namespace

// The same `look` gives the same person: 1000 picks shirt 1000 % 5 = 0 (red), trousers (1000 >> 4)
// % 2 = 0 (dark) and a starting phase of 3.72 radians, which keeps a crowd from stepping in
// unison.
WalkerFigure WalkerFigure::make(eng::World& w, eng::GameObject* parent, std::uint32_t look) {
  WalkerFigure f;
  eng::GameObject& root = w.createObject("Person", parent);
  root.setActive(false);
  const std::string shirt = kShirts[look % std::size(kShirts)];
  const std::string trousers = kTrousers[(look >> 4) % std::size(kTrousers)];
  part(w, root, "Body", {0, 1.18f, 0}, {0.44f, 0.6f, 0.26f}, "cube", shirt);
  part(w, root, "Head", {0, 1.64f, 0}, {0.26f, 0.28f, 0.26f}, "sphere", "person skin");
  // Limbs hang from pivots at the hip and the shoulder, so a turn of the pivot swings them.
  const struct {
    const char* name;
    float x, y, length, width;
    bool leg;
  } limbs[] = {{"Left leg", -0.11f, 0.88f, 0.86f, 0.17f, true},
               {"Right leg", 0.11f, 0.88f, 0.86f, 0.17f, true},
               {"Left arm", -0.29f, 1.44f, 0.62f, 0.12f, false},
               {"Right arm", 0.29f, 1.44f, 0.62f, 0.12f, false}};
  for (int i = 0; i < 4; ++i) {
    eng::GameObject& pivot = w.createObject(limbs[i].name, &root);
    pivot.setLocalPosition({limbs[i].x, limbs[i].y, 0});
    // Hung half its length below the pivot, the limb has its top at the joint; a leg ends at 0.88
    // - 0.86 = 0.02 above the ground.
    part(w, pivot, "Limb", {0, -limbs[i].length / 2, 0},
         {limbs[i].width, limbs[i].length, limbs[i].width}, "cube",
         limbs[i].leg ? trousers : shirt);
    f.limbs[i] = &pivot;
  }
  f.root = &root;
  f.phase = double(look % 628) / 100;
  root.setActive(true);
  return f;
}

void WalkerFigure::walk(double metres) {
  if (metres <= 0) {
    // Already at rest, so the limbs need no reset. The phase is kept, and the next step resumes
    // the cycle there.
    if (!swinging) return;
    swinging = false;
    for (eng::GameObject* l : limbs) l->setLocalEulerAngles({0, 0, 0});
    return;
  }
  swinging = true;
  // 0.35 m is a quarter of the stride, so it adds a quarter turn: from phase 0 the swing reaches
  // its full 28 degrees.
  phase = std::fmod(phase + metres / kStride * 2 * eng::kPi, 2 * eng::kPi);
  const float swing = float(std::sin(phase) * 28);
  limbs[0]->setLocalEulerAngles({swing, 0, 0});
  limbs[1]->setLocalEulerAngles({-swing, 0, 0});
  limbs[2]->setLocalEulerAngles({-swing * 0.8f, 0, 0});
  limbs[3]->setLocalEulerAngles({swing * 0.8f, 0, 0});
}

void WalkerFigure::place(eng::Vec3 at, eng::Vec3 dir) {
  dir.y = 0;
  if (dir.lengthSquared() < 1e-6f) {
    root->setPosition(at);
    return;
  }
  // Yaw is measured from +z towards +x: a dir of (0, 0, 1) gives 0 degrees, (1, 0, 0) gives 90.
  const float yaw = std::atan2(dir.x, dir.z) * eng::kRadToDeg;
  root->setPositionAndRotation(at, eng::Quat::euler({0, yaw, 0}));
}

}  // namespace people
