// Materials: a shader (by name), a colour, a main texture (by name) with its tiling, an emission
// colour (light of its own, added after lighting) and, for sky materials, the look they bring.
//
// Materials are shared: renderers and component fields refer to a material of the world's
// MaterialLibrary by name, so changing a material (its texture, its colour, its shader) changes
// every renderer that shows it. Scene files author a material reference as the material's name;
// an unknown name creates the material with default values (white, "Default" shader, no texture).
// A renderer that needs a material of its own asks for a copy (Renderer::ownMaterial).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/registry.h"
#include "engine/render/color.h"
#include "engine/render/mesh.h"

namespace eng {

class World;

struct Material {
  std::string name;
  std::string shader = "Default";
  Color color = Color::white();
  std::string mainTexture;
  // Repeats of the texture: over the mesh's UV square, or, on the built-in primitives (whose
  // faces are mapped by their size in metres), per metre.
  Vec2 tiling{1, 1};
  // On the built-in primitives, the texture of the faces that look up (a block's roof); empty:
  // they show `mainTexture` too.
  std::string topTexture;
  // Light the surface gives off (lamps, lit windows, signs); black for none.
  Color emission = Color::black();
  // Whether the sun's shadows darken it. Tall things that the game's shadow casters (vehicles,
  // people, small props) hardly ever reach, such as walls, roofs and tree crowns, leave it off:
  // a software rasteriser pays for the shadow lookup on every pixel it shades.
  bool receiveShadows = true;
  // A sky material's look preset ("day", "snow", "forest"; see look.h); empty for none.
  std::string look;
  // Under a look, the material drawn in this one's place (look name to material name): the snow
  // look's grass is snow. The material itself is not changed.
  std::map<std::string, std::string, std::less<>> lookVariants;
};

class MaterialLibrary {
 public:
  // The material of that name, created with default values when there is none.
  std::shared_ptr<Material> get(const std::string& name);
  std::shared_ptr<Material> find(std::string_view name) const;
  // Adds or replaces the material under its name.
  std::shared_ptr<Material> define(Material m);
  // A copy of `source` under a new unique name ("<name> (copy)", "<name> (copy 2)", ...).
  std::shared_ptr<Material> copy(const Material& source);
  size_t size() const { return materials_.size(); }

 private:
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

// A component's or renderer's reference to a shared material; empty when unset.
class MaterialRef {
 public:
  MaterialRef() = default;
  MaterialRef(std::shared_ptr<Material> m) : m_(std::move(m)) {}  // NOLINT: a material is a ref
  Material* get() const { return m_.get(); }
  Material* operator->() const;
  Material& operator*() const { return *operator->(); }
  explicit operator bool() const { return m_ != nullptr; }
  bool operator==(const MaterialRef& o) const { return m_ == o.m_; }
  const std::string& name() const;
  const std::shared_ptr<Material>& shared() const { return m_; }

 private:
  std::shared_ptr<Material> m_;
};

// Authored as the material's name, resolved in the current world's MaterialLibrary (a world with
// no library gives a material of that name that nothing else shares).
template <>
struct FieldTraits<MaterialRef> {
  static const FieldType& type() { return FieldTraits<std::string>::type(); }
  static void set(MaterialRef& m, const FieldValue& v);
  static FieldValue get(const MaterialRef& m) { return FieldValue::ofText(m.name()); }
};

}  // namespace eng
