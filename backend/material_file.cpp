/*
 * Parses the whole table into a temporary list and fills the library only after the last entry has
 * passed, so a bad entry leaves the library untouched.
 */
#include "backend/material_file.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/render/material.h"

namespace backend {

int loadMaterialFile(eng::MaterialLibrary& library, const std::string& path, std::string& error) {
  std::error_code ec;
  // With ec this does not throw; a path that cannot be examined counts as missing.
  if (!std::filesystem::exists(path, ec)) return 0;
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return -1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<eng::Material> parsed;
  try {
    // The two flags make a syntax error throw and let comments pass.
    auto doc = nlohmann::json::parse(text.str(), nullptr, true, true);
    const auto& list = doc.at("materials");
    if (!list.is_array()) throw std::runtime_error("\"materials\" must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& m = list[i];
      eng::Material mat;
      // Adds the entry's index, counted from 0, before the outer catch adds the path: a second
      // entry without a name reports "material 1: ...".
      try {
        mat.name = m.at("name").get<std::string>();
        if (mat.name.empty()) throw std::runtime_error("the name is empty");
        // A missing key gives the default; one of the wrong type, such as a number, throws.
        mat.shader = m.value("shader", std::string("Default"));
        mat.mainTexture = m.value("mainTexture", std::string());
        if (m.contains("color")) {
          const auto& c = m.at("color");
          mat.color.r = c.value("r", 1.0f);
          mat.color.g = c.value("g", 1.0f);
          mat.color.b = c.value("b", 1.0f);
          mat.color.a = c.value("a", 1.0f);
        }
      } catch (const std::exception& e) {
        throw std::runtime_error("material " + std::to_string(i) + ": " + e.what());
      }
      parsed.push_back(std::move(mat));
    }
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return -1;
  }
  for (auto& m : parsed) library.define(std::move(m));
  return static_cast<int>(parsed.size());
}

}  // namespace backend
