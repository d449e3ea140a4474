/*
 * Looks up a renderer's material slots, gives a slot its own copy of a shared material on request,
 * and registers the component's fields with a check of their values.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "engine/core/world.h"

namespace eng {

bool Renderer::isPrimitive(std::string_view mesh) {
  static constexpr std::array<std::string_view, 6> kPrimitives{"cube",     "sphere",  "plane",
                                                               "cylinder", "capsule", "quad"};
  return std::find(kPrimitives.begin(), kPrimitives.end(), mesh) != kPrimitives.end();
}

Material& Renderer::materialAt(size_t slot) const {
  if (slot >= materials.size())
    throw std::out_of_range("renderer " + gameObject().path() + " has no material slot " +
                            std::to_string(slot));
  return *materials[slot];
}

Material& Renderer::ownMaterial(size_t slot) {
  Material& shared = materialAt(slot);
  // A slot listed here already holds its copy; copying again would leave references returned
  // earlier pointing at a replaced material.
  if (std::find(ownedSlots_.begin(), ownedSlots_.end(), slot) != ownedSlots_.end()) return shared;
  auto* lib = world().service<MaterialLibrary>();
  materials[slot] = lib ? lib->copy(shared) : std::make_shared<Material>(shared);
  ownedSlots_.push_back(slot);
  // Read from the slot again, because `shared` still names the material that was replaced.
  return *materials[slot];
}

ENG_COMPONENT(Renderer) {
  t.field("mesh", &Renderer::mesh);
  t.field("materials", &Renderer::materials);
  t.field("castShadows", &Renderer::castShadows);
  t.field("farMesh", &Renderer::farMesh);
  t.field("farMaterials", &Renderer::farMaterials);
  t.field("farDistance", &Renderer::farDistance);
  t.check([](const Renderer& r, CheckReport& report) {
    if (r.mesh.empty()) report.fail("mesh", "needs a primitive name or a model file");
    // Written as !(x >= 0) so that NaN fails as well as negative distances; without a far mesh the
    // distance does not matter.
    if (!r.farMesh.empty() && !(r.farDistance >= 0))
      report.fail("farDistance", "must be 0 or more metres");
  });
}

}  // namespace eng
