/*
 * Keeps textures in a map by name; adding a known name overwrites its entry in place, so pointers
 * handed out earlier see the new values.
 */
#include "engine/render/texture_registry.h"

namespace eng {

const Texture& TextureRegistry::add(const std::string& name, std::string file, int width,
                                    int height) {
  Texture& t = textures_[name];
  t = Texture{name, std::move(file), width, height};
  return t;
}

const Texture* TextureRegistry::find(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : &it->second;
}

}  // namespace eng
