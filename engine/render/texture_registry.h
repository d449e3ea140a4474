// Textures by name, with the image file behind each (the windowed backend loads it).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace eng {

struct Texture {
  std::string name;
  std::string file;
  int width = 0;
  int height = 0;
};

class TextureRegistry {
 public:
  // Adds or replaces a texture; returns the stored one.
  const Texture& add(const std::string& name, std::string file = "", int width = 0, int height = 0);
  const Texture* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
  size_t size() const { return textures_.size(); }

 private:
  std::map<std::string, Texture, std::less<>> textures_;
};

}  // namespace eng
