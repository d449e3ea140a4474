/*
 * Keeps shaders in a map by name, starting with the constructor's built-in ones; defaultShader
 * dereferences find's result, so kDefault has to be among them.
 */
#include "engine/render/shader_registry.h"

namespace eng {

ShaderRegistry::ShaderRegistry() {
  add(kDefault, false);
  add("Legacy Shaders/Diffuse", false);
  add("Transparent/Diffuse", true);
}

const Shader* ShaderRegistry::find(std::string_view name) const {
  auto it = shaders_.find(name);
  return it == shaders_.end() ? nullptr : it->second.get();
}

const Shader& ShaderRegistry::add(const std::string& name, bool transparent) {
  auto& slot = shaders_[name];
  // A known name keeps its Shader object, so pointers from find stay valid and see the new flag.
  if (!slot) slot = std::make_unique<Shader>();
  slot->name = name;
  slot->transparent = transparent;
  return *slot;
}

}  // namespace eng
