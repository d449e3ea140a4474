// Draws a mesh with one material per sub-mesh slot. The mesh is a built-in primitive ("cube",
// "sphere", "plane", "cylinder", "capsule", "quad") or a model file path relative to the game's
// assets. The materials are shared (see material.h); ownMaterial gives a slot a copy of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace eng {

class Renderer : public Component {
 public:
  std::string mesh = "cube";
  std::vector<MaterialRef> materials;
  bool castShadows = true;
  // A cheaper version drawn instead when the nearest point of the mesh's bounds is more than
  // `farDistance` metres from the camera (a city block as boxes): a mesh named like `mesh`, with
  // material slots of its own. None when empty.
  std::string farMesh;
  std::vector<MaterialRef> farMaterials;
  float farDistance = 300;

  // The first slot's material (empty when there is none).
  MaterialRef material() const { return materials.empty() ? MaterialRef() : materials.front(); }
  // The material in `slot`; throws std::out_of_range for a slot the renderer does not have.
  Material& materialAt(size_t slot) const;
  // Replaces slot `slot`'s material with a copy of it that only this renderer uses, and returns
  // it (the copy is made once; later calls return the same one).
  Material& ownMaterial(size_t slot);

  static bool isPrimitive(std::string_view mesh);

 private:
  std::vector<size_t> ownedSlots_;
};

}  // namespace eng
