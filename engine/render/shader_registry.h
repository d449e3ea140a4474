// Shaders by name. Holds the engine's built-in shaders: "Default" (opaque, lit), "Legacy
// Shaders/Diffuse" (opaque, lit) and "Transparent/Diffuse" (lit, blended by the colour's alpha).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

struct Shader {
  std::string name;
  bool transparent = false;
};

class ShaderRegistry {
 public:
  static constexpr const char* kDefault = "Default";

  ShaderRegistry();
  // The shader of that name, or nullptr.
  const Shader* find(std::string_view name) const;
  const Shader& defaultShader() const { return *find(kDefault); }
  // Adds or replaces a shader; returns the stored one.
  const Shader& add(const std::string& name, bool transparent = false);

 private:
  std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders_;
};

}  // namespace eng
